// The page's side of the web backend, implemented in the libraries in js/. Plain C calls with
// numbers and (pointer, length) strings, so nothing but the bytes crosses the boundary.
#pragma once

#include <cstddef>

extern "C" {

// --- canvas 2D: one paint is begin, items, end; coordinates are canvas units ---
// full: the whole canvas is cleared to the colour; otherwise only the regions that clip and
// unclip bracket are painted, each cleared to the colour first.
void ronda_js_begin(int r, int g, int b, int full);
void ronda_js_clip(double x0, double y0, double x1, double y1, int r, int g, int b);
void ronda_js_unclip();
void ronda_js_font(int font);  // 0: bold large, 1: regular small
double ronda_js_measure(const char* text, std::size_t len);
double ronda_js_ascent();       // of the current font, canvas units
double ronda_js_line_height();  // of the current font, canvas units
void ronda_js_text(const char* text, std::size_t len, double x, double y, int center, int r, int g,
                   int b);
// Returns 0 while the image is still loading; its arrival asks for a repaint.
int ronda_js_image(const char* name, std::size_t len, double x, double y, double w, double h);
void ronda_js_rect(double x0, double y0, double x1, double y1, int r, int g, int b);
void ronda_js_end();
// 1 when the picture must be painted again although the draw list is the same: the window
// was resized, the pixel ratio changed, or an image arrived.
int ronda_js_take_dirty();

// --- numbers: the decimal `text` (NUL-ended) starts with; `used` gets the bytes it took ---
double ronda_js_read_decimal(const char* text, int* used);
// printf's "%.*f" (fixed) or "%.*g" of a finite v into buf, NUL-ended within `size` bytes;
// returns the whole text's length, as snprintf does
int ronda_js_write_decimal(double v, int digits, int fixed, char* buf, int size);

// --- Web Audio ---
void ronda_js_sound(int id, const char* name, std::size_t name_len, const float* samples,
                    std::size_t count, int rate);
// delay_frames: how many frames after the batch's first played sound this one was asked for.
void ronda_js_play(int id, int delay_frames);
// Calls ronda_prepare_sound in a task of its own, and again in another while it returns 1.
void ronda_js_prepare_later();
// Calls ronda_start in a task of its own.
void ronda_js_start_later();
// --- vibration, for the sounds that mark a round's moments ---
void ronda_js_haptics(const char* sound_name, std::size_t len);
// --- a flash above the picture at each buzzer (flash.js) ---
void ronda_js_flash(const char* sound_name, std::size_t len);

// --- services ---
// -1: nothing stored; -2: the browser's storage cannot be used; -3: the item is damaged.
int ronda_js_storage_size(const char* name, std::size_t len);
void ronda_js_storage_read(const char* name, std::size_t len, char* out, std::size_t size);
int ronda_js_storage_write(const char* name, std::size_t len, const char* bytes, std::size_t size);
void ronda_js_storage_warn(const char* text, std::size_t len);  // on the console, as an error
void ronda_js_open(const char* url, std::size_t len);
void ronda_js_log(const char* text, std::size_t len);
int ronda_js_canvas_height();  // in canvas units, as the page fitted it to its space
int ronda_js_viewport_width();
int ronda_js_viewport_height();
void ronda_js_banner_add(const char* unit_id, std::size_t len, int width, int height);
void ronda_js_banner_move(double x, double y);

// --- what the browser keeps of a run across a reload (keep.js); 8 ints: idioma, n, e1..e6 ---
int ronda_js_kept(int* out);  // 1 when a recent run was kept, its values in out
void ronda_js_keep(const int* values);
void ronda_js_keep_end();  // the player ended the run: nothing is kept for the next start

// --- the page ---
void ronda_js_listen();  // pointer events start reaching ronda_touch
// Keep the screen awake while on is 1; idioma: the language of any notice about it.
void ronda_js_wake_lock(int on, int idioma);
void ronda_js_closing(int idioma);         // the app ended: the closing screen replaces the canvas
void ronda_js_share_language(int idioma);  // the pass-it-on banner and view follow the player

// --- the mirror for screen readers and keyboards (access.js) ---
void ronda_js_access(const char* json, std::size_t len);  // the view changed: access::view_json
void ronda_js_say(const char* text, std::size_t len);     // one line for the live region
void ronda_js_access_end();                               // the app ended
}
