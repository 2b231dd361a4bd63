#pragma once
// The game's hooks that the kit calls from inside its waits: around chat and
// shell, for its limit messages, and first thing in every exit.

void on_before_chat();
void on_after_chat();
void on_kit_message(const char* text);
void on_before_exit();
