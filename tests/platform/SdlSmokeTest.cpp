/*
 * Drives the SDL display, input and text classes through a real SDL window with the software
 * renderer, and skips when no window can be opened. Pictures go in through UploadPicture and out
 * through Present; the tests then read pixels back from the renderer or compare PresentCount to
 * see whether a frame was really drawn. Events are built by hand and handed straight to Translate,
 * which turns them into window messages, or to SdlInput's Watch, which counts presses until they
 * are taken. A presenter has to be created before the first upload, and the menu bar, when shown,
 * shifts the picture and the mouse coordinates by its height.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/MenuBar.h"
#include "platform/ScreenCoords.h"
#include "platform/Services.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlTextInput.h"

using namespace platform;

namespace {

// Gives each test a display of its own with an open window. The presenter is left to the tests,
// since those on events alone need none.
class SdlSmoke : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL reads this hint when a renderer is created, so it has to be set before any test
        // calls CreatePresenter.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        // A skip raised in SetUp also keeps the test body from running, so no test meets a display
        // without a window.
        if (!display.OpenWindow("IXA", {Rect::FromXYWH(0, kMenuBarHeight, kVirtualW, kVirtualH), true, false}))
            GTEST_SKIP() << "no SDL video driver: " << SDL_GetError();
    }
    SdlDisplay display;
};

}  // namespace

TEST_F(SdlSmoke, PresentsATestPatternInTheWindow) {
    display.SetMenuShown(true);
    ASSERT_TRUE(display.CreatePresenter());
    // Four bytes a pixel, rows without padding. The cast comes first so that the product is formed
    // in size_t.
    std::vector<uint8_t> px(static_cast<size_t>(kVirtualW) * kVirtualH * 4);
    for (int y = 0; y < kVirtualH; ++y)
        for (int x = 0; x < kVirtualW; ++x) {
            // Blue follows the column and green the row, so a pixel read back tells where in the
            // picture it came from.
            uint8_t* p = &px[(static_cast<size_t>(y) * kVirtualW + static_cast<size_t>(x)) * 4];
            p[0] = static_cast<uint8_t>(x);  // B
            p[1] = static_cast<uint8_t>(y);  // G
            p[2] = 0x80;                     // R
            p[3] = 0xFF;
        }
    const PixelView view{px.data(), kVirtualW * 4, kVirtualW, kVirtualH};
    ASSERT_TRUE(display.UploadPicture(view, {0, 0, kVirtualW, kVirtualH}, {0, 0}));
    ASSERT_EQ(display.Present({{0, 0, kVirtualW, kVirtualH}, false, {}}), PresentResult::Ok);

    // Read back what the renderer drew: the picture sits below the menu bar.
    SDL_Renderer* r = SDL_GetRenderer(display.Window());
    ASSERT_NE(r, nullptr);
    uint32_t pixel = 0;
    // Picture pixel (37, 11), moved down by the height of the bar. Its bytes are B = 37 = 0x25, G
    // = 11 = 0x0B, R = 0x80 and A = 0xFF, which read as ARGB give 0xFF800B25.
    SDL_Rect at{37, kMenuBarHeight + 11, 1, 1};
    ASSERT_EQ(SDL_RenderReadPixels(r, &at, SDL_PIXELFORMAT_ARGB8888, &pixel, 4), 0) << SDL_GetError();
    EXPECT_EQ(pixel, 0xFF800B25u);
    at.y = 1;
    ASSERT_EQ(SDL_RenderReadPixels(r, &at, SDL_PIXELFORMAT_ARGB8888, &pixel, 4), 0);
    EXPECT_EQ(pixel, 0xFFF0F0F0u);  // the menu bar's face

    // A renderer reset rebuilds the textures; the next present works.
    ASSERT_TRUE(display.ResetPresenter());
    // No upload comes between the reset and this present, so the display has to manage without the
    // caller sending the picture again.
    EXPECT_EQ(display.Present({LetterboxRect(kVirtualW, kVirtualH), true, {}}), PresentResult::Ok);
}

// Draws a change once as a dirty part and once as a whole frame, and demands that both leave
// identical pixels in the window.
TEST_F(SdlSmoke, ADirtyRedrawShowsWhatAFullRedrawShows) {
    ASSERT_TRUE(display.CreatePresenter());
    SDL_Renderer* r = SDL_GetRenderer(display.Window());
    int w = 0;
    int h = 0;
    // Asks the renderer for its real output size, because the read-back covers the whole window
    // and not just the picture.
    SDL_GetRendererOutputSize(r, &w, &h);
    std::vector<uint8_t> px(static_cast<size_t>(kVirtualW) * kVirtualH * 4, 0x40);
    const PixelView view{px.data(), kVirtualW * 4, kVirtualW, kVirtualH};
    auto readBack = [&] {
        std::vector<uint32_t> out(static_cast<size_t>(w) * static_cast<size_t>(h));
        EXPECT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), w * 4), 0);
        return out;
    };
    // The layouts are the picture at its own size unfiltered, fitted into 960 by 540 at an offset
    // with filtering, and at its own size with filtering. Filtering is the hard case: pixels just
    // outside the changed part can blend in colours from inside it.
    for (const PresentLayout base : {PresentLayout{{0, 0, kVirtualW, kVirtualH}, false, {}},
                                     PresentLayout{Rect::FromXYWH(100, 50, 960, 540), true, {}},
                                     PresentLayout{{0, 0, kVirtualW, kVirtualH}, true, {}}}) {
        // The buffer keeps the changes of the earlier passes, so each pass starts from a full
        // upload and a full present.
        display.UploadPicture(view, {0, 0, kVirtualW, kVirtualH}, {0, 0});
        ASSERT_EQ(display.Present(base), PresentResult::Ok);
        const Rect changed = Rect::FromXYWH(333, 222, 200, 100);
        // Only the green byte changes, in a pattern that varies from pixel to pixel, so that a
        // shifted or badly filtered edge would show.
        for (int y = changed.top; y < changed.bottom; ++y)
            for (int x = changed.left; x < changed.right; ++x)
                px[(static_cast<size_t>(y) * kVirtualW + static_cast<size_t>(x)) * 4 + 1] = static_cast<uint8_t>(x ^ y);
        display.UploadPicture(view, changed, {changed.left, changed.top});
        PresentLayout dirty = base;
        // The dirty part is given in picture coordinates, the same as for the upload, even where
        // the layout scales the picture.
        dirty.dirty = changed;
        ASSERT_EQ(display.Present(dirty), PresentResult::Ok);
        const auto partial = readBack();
        // Nothing is uploaded in between, so the two frames can differ only by how much was
        // redrawn.
        ASSERT_EQ(display.Present(base), PresentResult::Ok);
        const auto full = readBack();
        size_t differ = 0;
        // The comparison adds 1 for each pixel that differs.
        for (size_t i = 0; i < full.size(); ++i) differ += partial[i] != full[i];
        EXPECT_EQ(differ, 0u) << "linear " << base.linear;
    }
}

TEST_F(SdlSmoke, APresentWithNothingNewIsLeftOut) {
    display.SetMenuShown(true);
    ASSERT_TRUE(display.CreatePresenter());
    std::vector<uint8_t> px(static_cast<size_t>(kVirtualW) * kVirtualH * 4, 0x40);
    const PixelView view{px.data(), kVirtualW * 4, kVirtualW, kVirtualH};
    const PresentLayout whole{{0, 0, kVirtualW, kVirtualH}, false, {}};
    const Rect part = Rect::FromXYWH(10, 20, 30, 40);
    PresentLayout dirty = whole;
    dirty.dirty = part;
    display.UploadPicture(view, {0, 0, kVirtualW, kVirtualH}, {0, 0});
    ASSERT_EQ(display.Present(whole), PresentResult::Ok);
    // All later counts are relative to this one, so it does not matter how many presents came
    // before.
    const uint64_t drawn = display.PresentCount();

    // The same pixels again: the frame on the screen already is the picture.
    display.UploadPicture(view, part, {part.left, part.top});
    // A present that is left out still reports Ok; only the count tells that nothing was drawn.
    EXPECT_EQ(display.Present(dirty), PresentResult::Ok);
    EXPECT_EQ(display.PresentCount(), drawn);
    // A repaint (no dirty part) always draws; so do a changed pixel, a hovered menu item and
    // a moved picture.
    EXPECT_EQ(display.Present(whole), PresentResult::Ok);
    EXPECT_EQ(display.PresentCount(), drawn + 1);
    // Pixel (15, 25) lies inside the part, which spans x 10 to 39 and y 20 to 59. One step in its
    // blue byte is enough to count as a change.
    px[(25 * kVirtualW + 15) * 4] = 0x41;
    display.UploadPicture(view, part, {part.left, part.top});
    display.Present(dirty);
    EXPECT_EQ(display.PresentCount(), drawn + 2);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 10;
    // Halfway down the bar and near its left end the pointer is over an item. The hover changes
    // the bar's look, so the next present draws although the picture is the same.
    motion.motion.y = kMenuBarHeight / 2;
    std::vector<Msg> msgs;
    display.Translate(motion, msgs);
    display.Present(dirty);
    EXPECT_EQ(display.PresentCount(), drawn + 3);
    PresentLayout moved = dirty;
    // The same pixels one column further right: the layout is part of what makes a frame new.
    moved.dest = Rect::FromXYWH(1, 0, kVirtualW, kVirtualH);
    display.Present(moved);
    EXPECT_EQ(display.PresentCount(), drawn + 4);
}

TEST_F(SdlSmoke, EventsBecomeWindowMessages) {
    display.SetMenuShown(true);
    std::vector<Msg> out;
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.keysym.sym = SDLK_ESCAPE;
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    display.Translate(e, out);
    // The event is a union, so it is cleared before each new kind; fields left from the last one
    // would otherwise be read as something else.
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = kMenuBarHeight + 50;
    display.Translate(e, out);
    e = {};
    e.type = SDL_MOUSEWHEEL;
    // One notch towards the user, which becomes a wheel delta of -120.
    e.wheel.y = -1;
    display.Translate(e, out);
    e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    display.Translate(e, out);
    // Each of the four events gives exactly one message, in the order in which they came.
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].id, WM_KEYUP);
    EXPECT_EQ(out[0].wParam, VK_ESCAPE);
    EXPECT_EQ(out[1].id, WM_LBUTTONDOWN);
    EXPECT_EQ(XFromLParam(out[1].lParam), 100);
    EXPECT_EQ(YFromLParam(out[1].lParam), 50);  // client coordinates start below the menu bar
    EXPECT_EQ(out[2].id, WM_MOUSEWHEEL);
    EXPECT_EQ(WheelDelta(out[2].wParam), -120);
    EXPECT_EQ(out[3].id, WM_CLOSE);

    // A click on the menu bar is the menu's: press and release on an item post its command;
    // a greyed item posts nothing.
    CMenuBar layout;
    // A menu bar of the test's own supplies the item positions, so the test holds no fixed x
    // values. Two pixels in from the left edge is inside the item.
    const int exitX = layout.Items()[1].x + 2;
    const int titleX = layout.Items()[0].x + 2;
    out.clear();
    // The exit item is clicked first. The title item is greyed at the end of that pass, so the
    // second click meets a disabled item, and four button events leave one message.
    for (int x : {exitX, titleX}) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            e = {};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = 5;
            display.Translate(e, out);
        }
        display.EnableMenuItem(IDM_BACK_TO_TITLE, false);
    }
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].id, WM_COMMAND);
    EXPECT_EQ(out[0].wParam, static_cast<WPARAM>(IDM_EXIT));
}

// With no events sent, both reads still have to succeed; the values themselves depend on the
// machine and are not checked.
TEST_F(SdlSmoke, InputReadsTheKeyboardAndMouse) {
    SdlInput input(display);
    KeyboardState keys{};
    EXPECT_TRUE(input.ReadKeyboard(keys));
    MouseState mouse;
    EXPECT_TRUE(input.ReadMouse(mouse));
    input.SetCursorPos({10, 10});  // harmless without a pointer
    (void)input.GetCursorPos();
}

// What the window showed is gone after an expose, a resize, a map or a restore: each asks for
// a repaint, and the next present draws the whole picture even when no pixel changed.
TEST_F(SdlSmoke, AfterAnExposeAResizeOrARestoreThePictureIsDrawnWhole) {
    ASSERT_TRUE(display.CreatePresenter());
    std::vector<uint8_t> px(static_cast<size_t>(kVirtualW) * kVirtualH * 4, 0x40);
    const PixelView view{px.data(), kVirtualW * 4, kVirtualW, kVirtualH};
    PresentLayout dirty{{0, 0, kVirtualW, kVirtualH}, false, Rect::FromXYWH(10, 20, 30, 40)};
    display.UploadPicture(view, {0, 0, kVirtualW, kVirtualH}, {0, 0});
    ASSERT_EQ(display.Present({{0, 0, kVirtualW, kVirtualH}, false, {}}), PresentResult::Ok);
    // The two numbers are the new width and height that a size event carries; the other events
    // leave them 0.
    struct Case {
        const char* what;
        Uint8 event;
        int w, h;
    } cases[] = {
        {"expose", SDL_WINDOWEVENT_EXPOSED, 0, 0},
        {"map", SDL_WINDOWEVENT_SHOWN, 0, 0},
        {"restore", SDL_WINDOWEVENT_RESTORED, 0, 0},
        {"resize back to its size", SDL_WINDOWEVENT_SIZE_CHANGED, kVirtualW, kVirtualH},
        {"resize by the window manager", SDL_WINDOWEVENT_SIZE_CHANGED, 900, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Before each event the same dirty present must be left out. That proves the draw counted
        // below comes from the event, and that the redraw of the case before was used up.
        uint64_t before = display.PresentCount();
        display.Present(dirty);
        ASSERT_EQ(display.PresentCount(), before) << "nothing new: left out";
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = c.event;
        e.window.data1 = c.w;
        e.window.data2 = c.h;
        std::vector<Msg> out;
        display.Translate(e, out);
        bool paint = false;
        // Other messages may come along with the event; one WM_PAINT among them is enough.
        for (const Msg& m : out) paint = paint || m.id == WM_PAINT;
        EXPECT_TRUE(paint) << "a repaint is asked for";
        // Counted anew after Translate, so only the present below can raise it.
        before = display.PresentCount();
        display.Present(dirty);
        EXPECT_EQ(display.PresentCount(), before + 1) << "the next present draws";
    }
}

// A window manager takes the focus away for a moment as it frames the window anew: while the
// program's own placement settles, a loss taken back is no loss at all.
TEST_F(SdlSmoke, AFocusLossTakenBackWhileAPlacementSettlesIsNoLoss) {
    // Sends one focus event and returns just the messages it produced.
    auto focus = [&](Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        std::vector<Msg> out;
        display.Translate(e, out);
        return out;
    };
    const std::vector<Msg> lost = focus(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_EQ(lost.size(), 2u) << "without a placement the loss counts at once";
    EXPECT_EQ(lost[0].id, WM_ACTIVATE);
    EXPECT_EQ(lost[1].id, WM_ACTIVATEAPP);
    EXPECT_EQ(focus(SDL_WINDOWEVENT_FOCUS_GAINED).size(), 2u);
    // From here the placement counts as settling, which is what makes the display hold the next
    // loss back.
    display.PlaceWindow({Rect::FromXYWH(0, 0, 1920, 1080), false, true});
    EXPECT_TRUE(focus(SDL_WINDOWEVENT_FOCUS_LOST).empty()) << "the loss waits while the placement settles";
    // The gain cancels the waiting loss. Were only the loss dropped, the program would be told of
    // a gain with no loss before it.
    EXPECT_TRUE(focus(SDL_WINDOWEVENT_FOCUS_GAINED).empty()) << "taken back, neither is seen";
}

TEST_F(SdlSmoke, InputCountsKeyTapsAndWhereEachPressWasMade) {
    display.SetMenuShown(true);
    SdlInput input(display);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_RETURN;
    input.Watch(e);
    e.key.repeat = 1;  // a held key's repeat is no new press
    input.Watch(e);
    e.key.repeat = 0;
    input.Watch(e);
    e.key.keysym.scancode = SDL_SCANCODE_F9;  // a key the engine does not read
    input.Watch(e);
    // Return was seen three times, once as a repeat, so 2 presses are left.
    KeyPresses presses{};
    input.TakeKeyPresses(presses);
    EXPECT_EQ(presses[DIK_RETURN], 2);
    int others = 0;
    for (uint8_t n : presses) others += n;
    // The sum over all keys equals Return's own count, so F9 was not booked under some other key.
    EXPECT_EQ(others, 2);
    input.TakeKeyPresses(presses);
    EXPECT_EQ(presses[DIK_RETURN], 0) << "taken once";

    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = kMenuBarHeight + 50;
    input.Watch(e);
    // A second press elsewhere raises the count but must not move the recorded place of the first.
    e.button.x = 300;
    input.Watch(e);
    e.button.y = 5;  // on the menu bar: the menu's
    input.Watch(e);
    MouseState mouse;
    // Reading hands over the presses gathered since the last read and clears them, which the
    // second read below shows.
    ASSERT_TRUE(input.ReadMouse(mouse));
    EXPECT_EQ(mouse.presses[0], 2);
    EXPECT_EQ(mouse.pressAt[0], (Point{100, 50})) << "the first press, in client coordinates";
    ASSERT_TRUE(input.ReadMouse(mouse));
    EXPECT_EQ(mouse.presses[0], 0);
}

// A composition comes whole however long it is (SDL's extended event), with its caret where the
// input method put it, or at its end when the method names none.
TEST_F(SdlSmoke, ALongCompositionComesWholeWithItsCaret) {
    SdlTextInput text(display);
    text.Start(Rect::FromXYWH(384, 336, 512, 40));
    std::string longText = "にほんごにゅうりょくのてすとです";  // 48 bytes: past the short event's buffer
    SDL_Event e{};
    e.type = SDL_TEXTEDITING_EXT;
    // The extended event carries a pointer, here into the string's own buffer, so the string has
    // to outlive the call and its buffer must not be freed by the receiver.
    e.editExt.text = longText.data();
    e.editExt.start = -1;
    std::vector<Msg> out;
    display.Translate(e, out);
    e = {};
    e.type = SDL_TEXTEDITING;
    // Two kana are 6 bytes and a terminator, which fits the short event's fixed array.
    std::strcpy(e.edit.text, "にほ");
    e.edit.start = 1;
    display.Translate(e, out);
    // The message only announces that text is waiting. The text itself is fetched with TakeEvent,
    // one entry for each message and oldest first.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].id, WM_TEXTINPUT);
    auto first = text.TakeEvent();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->kind, TextInputEvent::Kind::Composition);
    EXPECT_EQ(first->utf8, longText);
    // The caret counts characters, not bytes: 48 bytes at 3 to a kana are 16.
    EXPECT_EQ(first->cursor, 16) << "no caret named: at the end";
    auto second = text.TakeEvent();
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->utf8, "にほ");
    EXPECT_EQ(second->cursor, 1);
    text.Stop();
}
