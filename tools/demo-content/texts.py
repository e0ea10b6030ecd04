"""The book's texts in Arabic, English and French: content/text.strings.

Texts name an entry by its id (a Text's textId); a text whose string is one of
the English texts here (a book title a menu copies from its data asset, a
lesson label) is translated too. Arabic comes first: it is what the book shows
until the learner picks a language with a lesson's language buttons."""
import json
import os

from scene_kit import C

LANGUAGES = ["ar", "en", "fr"]

# id: (Arabic, English, French)
STRINGS = {
    "menu.choose_book": ("اختر كتابًا", "Choose a book", "Choisis un livre"),
    "menu.loading": ("جارٍ التحميل...", "Loading...", "Chargement..."),
    # Book titles, as the books' TopicTitle has them.
    "book.biology.title": ("الجسم الحيّ", "The Living Body", "Le corps vivant"),
    "book.earth.title": ("أرضنا", "Our Earth", "Notre Terre"),
    "book.nature.title": ("نزهة في الطبيعة", "A Walk in Nature", "Promenade dans la nature"),
    "book.physics.title": ("الحرارة والكهرباء", "Heat and Electricity", "La chaleur et l'électricité"),
    # Topic names.
    "topic.heart": ("القلب", "The heart", "Le cœur"),
    "topic.eye": ("العين", "The eye", "L'œil"),
    "topic.digestion": ("الهضم", "Digestion", "La digestion"),
    "topic.cells": ("انقسام الخلية", "Cell division", "La division cellulaire"),
    "topic.heat": ("الحرارة", "Heat", "La chaleur"),
    "topic.thermometer": ("مقياس الحرارة", "The thermometer", "Le thermomètre"),
    "topic.circuits": ("الدارات الكهربائية", "Electric circuits", "Les circuits électriques"),
    "topic.water_cycle": ("دورة الماء", "The water cycle", "Le cycle de l'eau"),
    "topic.volcanoes": ("البراكين", "Volcanoes", "Les volcans"),
    "topic.lab": ("المختبر", "The lab", "Le laboratoire"),
    "topic.unwritten": ("لم يُكتب بعد", "Not yet written", "Pas encore écrit"),
    # Lesson headings, one per narrated lesson page.
    "lesson.HeartPump.title": ("القلب يضخّ الدم", "The heart pumps blood", "Le cœur pompe le sang"),
    "lesson.EyeLens.title": ("عدسة العين", "The lens of the eye", "Le cristallin de l'œil"),
    "lesson.Stomach.title": ("المعدة تهضم الطعام", "The stomach digests food", "L'estomac digère les aliments"),
    "lesson.WaterCycle.title": ("رحلة قطرة الماء", "A drop of water's journey", "Le voyage d'une goutte d'eau"),
    "lesson.CellDivision.title": ("كيف تنقسم الخلية", "How a cell divides", "Comment une cellule se divise"),
    "lesson.Fertilisation.title": ("الإخصاب", "Fertilisation", "La fécondation"),
    "lesson.Butterfly.title": ("من اليرقة إلى الفراشة", "From caterpillar to butterfly", "De la chenille au papillon"),
    "lesson.Volcano.title": ("ثوران البركان", "A volcano erupts", "Un volcan entre en éruption"),
    "lesson.WaterDam.title": ("السدّ يحجز الماء", "A dam holds back water", "Un barrage retient l'eau"),
    # The skeleton's labels and legends.
    "skeleton.skull": ("الجمجمة", "Skull", "Le crâne"),
    "skeleton.ribs": ("الأضلاع", "Ribs", "Les côtes"),
    "skeleton.pelvis": ("الحوض", "Pelvis", "Le bassin"),
    "skeleton.legend": ("تحمل العظام الجسم وتحمي أعضاءه", "Bones hold the body up and guard its organs",
                        "Les os soutiennent le corps et protègent ses organes"),
    "skeleton.bones": ("206 عظام", "206 bones", "206 os"),
    "skeleton.joints": ("المفاصل تتيح لها الحركة", "Joints let them move", "Les articulations leur permettent de bouger"),
    "skeleton.note": ("يدور الهيكل العظمي على حامله", "The skeleton turns on its stand", "Le squelette tourne sur son socle"),
}

if __name__ == "__main__":
    table = {"languages": LANGUAGES,
             "strings": {key: dict(zip(LANGUAGES, texts)) for key, texts in STRINGS.items()}}
    with open(os.path.join(C, "text.strings"), "w", encoding="utf-8") as f:
        json.dump(table, f, ensure_ascii=False, indent=1)
        f.write("\n")
