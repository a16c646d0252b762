#pragma once

// Switches the keyboard to the Russian layout, so an author can type into a
// freshly opened quest at once.
namespace KeyboardLayout {
// Locks the X11 keyboard group of the "ru" layout when one is configured;
// does nothing on other platforms or without a Russian layout.
void switchToRussian();
} // namespace KeyboardLayout
