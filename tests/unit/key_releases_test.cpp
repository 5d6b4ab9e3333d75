#include "desktop/key_releases.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using desktop::KeyEvent;

constexpr unsigned char kControl = 0x11, kAlt = 0x12;

// A chord as the run sends it (modifier down, key down, modifier up, key up),
// cut after each number of events the system may have taken.
TEST(KeyReleases, WhatAChordCutShortLeavesDown) {
    const KeyEvent chord[4] = {{kControl, false}, {'V', false}, {kControl, true}, {'V', true}};
    struct Case {
        std::size_t inserted;
        std::vector<KeyEvent> owed;
    };
    for (const Case& c :
         {Case{0, {}}, Case{1, {{kControl, true}}}, Case{2, {{'V', true}, {kControl, true}}},
          Case{3, {{'V', true}}}, Case{4, {}}}) {
        EXPECT_EQ(desktop::ReleasesOwed(chord, 4, c.inserted), c.owed) << c.inserted << " went in";
    }
}

TEST(KeyReleases, AKeyAloneAndAKeyPressedTwice) {
    const KeyEvent alone[2] = {{'\r', false}, {'\r', true}};
    EXPECT_EQ(desktop::ReleasesOwed(alone, 2, 1), (std::vector<KeyEvent>{{'\r', true}}));
    EXPECT_EQ(desktop::ReleasesOwed(alone, 2, 2), std::vector<KeyEvent>{});
    // Released once however often pressed; an inserted count past the batch reads as all of it.
    const KeyEvent twice[4] = {{kAlt, false}, {kAlt, false}, {'S', false}, {kAlt, true}};
    EXPECT_EQ(desktop::ReleasesOwed(twice, 4, 3),
              (std::vector<KeyEvent>{{'S', true}, {kAlt, true}}));
    EXPECT_EQ(desktop::ReleasesOwed(twice, 4, 9), (std::vector<KeyEvent>{{'S', true}}));
}

}  // namespace
