/*
 * Describes the probe types to the reflection system under the string names that content files and
 * wired events use, such as the type "ProbeHolder" or the method "Say". The enum, the record and
 * the data asset come first, then the component that has fields of each of these kinds.
 */
#include "scene_probe.hpp"

#include "platform/core/reflection.hpp"

namespace st = arbook::scene_test;

ARBOOK_ENUM(st::ProbeMode, "ProbeMode",
            {{"Off", st::ProbeMode::Off}, {"Slow", st::ProbeMode::Slow}, {"Fast", st::ProbeMode::Fast}});

ARBOOK_REGISTER(st::ProbeEntry) {
    t.record()
        .field("label", &st::ProbeEntry::label)
        .field("count", &st::ProbeEntry::count)
        .field("target", &st::ProbeEntry::target);
}

ARBOOK_REGISTER(st::ProbeData) {
    t.dataAsset()
        .base<arbook::engine::DataAsset>()
        .field("title", &st::ProbeData::title)
        .field("pages", &st::ProbeData::pages)
        .field("tile", &st::ProbeData::tile);
}

// The strings must match the keys in the tests' JSON, whatever the C++ members are called.
// peerSetAtAwake and heard are not listed: the probe fills them itself at run time and tests read
// them directly.
ARBOOK_REGISTER(st::ProbeHolder) {
    using P = st::ProbeHolder;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("count", &P::count)
        .field("cursor", &P::cursor, Private)
        .field("small", &P::small)
        .field("speed", &P::speed)
        .field("precise", &P::precise)
        .field("flag", &P::flag)
        .field("label", &P::label)
        .field("offset", &P::offset)
        .field("turn", &P::turn)
        .field("tint", &P::tint)
        .field("area", &P::area)
        .field("mode", &P::mode)
        .field("numbers", &P::numbers)
        .field("targets", &P::targets)
        .field("entry", &P::entry)
        .field("entries", &P::entries)
        .field("other", &P::other)
        .field("place", &P::place)
        .field("peer", &P::peer)
        .field("data", &P::data)
        .field("prefab", &P::prefab)
        .field("onPoke", &P::onPoke)
        .field("onCount", &P::onCount)
        .method("Poke", &P::poke)
        .method("Add", &P::add)
        .method("Say", &P::say);
}
