#pragma once

namespace aurivox {

// How seeding the speaker database treats a given record whose id is already stored.
enum class SpeakerInitializationMode {
    reset,      // the database is emptied first (keeping permanent speakers when asked), then stored
    merge,      // the stored record absorbs the given one, taking its name
    overwrite,  // the given record replaces the stored one
    skip,       // the stored record stays; the given one is dropped
};

}  // namespace aurivox
