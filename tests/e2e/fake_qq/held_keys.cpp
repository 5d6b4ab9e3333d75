/*
 * Keeps, for each window, a list of virtual-key codes that Note updates from key messages and Of
 * prints as hex.
 */
#include "fake_qq/held_keys.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace held_keys {
namespace {

std::map<HWND, std::vector<unsigned>> g_held;

}  // namespace

void Note(HWND window, UINT message, WPARAM key) {
    std::vector<unsigned>& held = g_held[window];
    const unsigned vk = static_cast<unsigned>(key & 0xFF);
    // Removing first keeps one entry per key: an auto-repeated press moves to the end, and a
    // release just drops out.
    held.erase(std::remove(held.begin(), held.end(), vk), held.end());
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) held.push_back(vk);
}

std::string Of(HWND window) {
    std::string keys;
    for (unsigned vk : g_held[window]) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", vk);
        keys += (keys.empty() ? "" : ",") + std::string(hex);
    }
    return keys;
}

}  // namespace held_keys
