// The functions of the page (korv_library.js) that the browser edition calls.
#pragma once

extern "C" {
// Draws the bytes on the page's terminal.
void korv_page_send(const char* bytes, int length);
// Takes at most capacity bytes that the page's terminal sent for keys,
// waiting at most timeoutMs for the first (-1: until one comes); the count
// taken, -1 once the page has closed the keyboard.
int korv_page_receive(char* buffer, int capacity, int timeoutMs);
// Drops the key bytes the page holds.
void korv_page_discard_input();
// Bytes of standard output: the page sounds a beep for each bell byte.
void korv_page_output(const char* bytes, int length);
// The explanation, as JSON, of the position korv has just advised on.
void korv_page_explained(const char* json, int length);
}
