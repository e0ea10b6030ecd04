#pragma once
// The language the book's texts show in, and what each Text shows in it. A
// Text with a textId shows that string table entry; a Text whose string is
// one of the table's texts (a book title a menu copied from its data asset)
// shows that entry's text in the current language; any other Text shows its
// string as set. Texts keep their string: the translation is what is drawn.
//
// The table is the content's "text.strings", read on first use. Choosing a
// language lasts for the world's life: the lesson's language buttons call
// TextLanguage.SetLanguage, so the menus go on in the learner's language too.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/world.hpp"

namespace arbook::engine {

class StringTable;
class Text;

class Localization final : public WorldService {
public:
    explicit Localization(World& world);
    static Localization& of(World& world) { return world.service<Localization>(); }

    // Null when the content has no table.
    const StringTable* table();
    void setTable(std::shared_ptr<const StringTable> table);

    const std::string& language();
    // A language the table has no texts in is refused with a warning.
    void setLanguage(const std::string& language);
    // Moves whenever what texts show may have changed.
    std::uint64_t generation() const { return generation_; }

    const std::string& shownText(const Text& text);

private:
    World& world_;
    bool loaded_ = false;
    std::shared_ptr<const StringTable> table_;
    std::string language_;
    std::uint64_t generation_ = 1;
};

// A handle for scene wiring: buttons call SetLanguage("fr").
class TextLanguage final : public Behaviour {
public:
    void setLanguage(const std::string& language);
    // The world's current language, for sessions to read.
    std::string language() const;
};

}  // namespace arbook::engine
