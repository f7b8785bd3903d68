/*
 * Routes each seam call through an optional std::function, looked up at the moment of the call. A
 * test can therefore set or clear a member before or after Install, and the change takes effect at
 * the next call. The seams hold pointers into this object, so it must stay alive and in place
 * while they are installed.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

#include "story/present/window/MsgSeams.h"

namespace testing_support {

// Fakes of the message windows' seams: each member a test sets replaces that call, every other
// call keeps the interface's default. Install() makes them the installed seams.
struct FakeMsgSeams {
    // An unset function falls back in one of two ways in these structs: either the interface's own
    // implementation runs, or the call does nothing. The qualified name, as in
    // IMsgLine::MessageBuffer(), bypasses virtual dispatch; a plain call would come back to this
    // override and recurse without end.
    struct Line final : IMsgLine {
        std::function<char*()> messageBuffer;
        std::function<void()> markRead;
        std::function<bool()> currentLineUnread;
        std::function<void(int)> waitFrames;
        char* MessageBuffer() override { return messageBuffer ? messageBuffer() : IMsgLine::MessageBuffer(); }
        void MarkRead() override {
            if (markRead) markRead();
        }
        // Without a function the line counts as read.
        bool CurrentLineUnread() override { return currentLineUnread && currentLineUnread(); }
        void WaitFrames(int frames) override { waitFrames ? waitFrames(frames) : IMsgLine::WaitFrames(frames); }
    };
    struct Frame final : IMsgFrame {
        std::function<bool()> pumpMessage;
        std::function<void(int, int)> glideCursorTo;
        std::function<void(uint32_t)> postWheel;
        std::function<void(bool)> setMenuLock;
        bool PumpMessage() override { return pumpMessage ? pumpMessage() : IMsgFrame::PumpMessage(); }
        void GlideCursorTo(int x, int y) override {
            glideCursorTo ? glideCursorTo(x, y) : IMsgFrame::GlideCursorTo(x, y);
        }
        void PostWheel(uint32_t wParam) override { postWheel ? postWheel(wParam) : IMsgFrame::PostWheel(wParam); }
        void SetMenuLock(bool locked) override { setMenuLock ? setMenuLock(locked) : IMsgFrame::SetMenuLock(locked); }
    };
    struct Input final : IMsgInput {
        std::function<void()> toggleSkip;
        std::function<void(int hide)> rebuildLayers;
        std::function<bool(int&, int&)> mousePos;
        void ToggleSkip() override { toggleSkip ? toggleSkip() : IMsgInput::ToggleSkip(); }
        void RebuildLayers(int hide) override {
            if (rebuildLayers) rebuildLayers(hide);
        }
        // Unset means false, with x and y left untouched, so callers must not use them after a
        // false result.
        bool MousePos(int& x, int& y) override { return mousePos && mousePos(x, y); }
    };
    struct Effects final : IMsgEffects {
        std::function<void(int id, int target)> effectSet;
        void EffectSet(int id, int target) override {
            if (effectSet) effectSet(id, target);
        }
    };
    struct Backlog final : IMsgBacklog {
        std::function<void()> openBacklog;
        void OpenBacklog() override {
            if (openBacklog) openBacklog();
        }
    };
    // The two calls differ when unset: PlayVoice is silent, while StopVoice still runs the
    // interface's code.
    struct Sound final : IMsgSound {
        std::function<void(std::string_view)> playVoice;
        std::function<void()> stopVoice;
        void PlayVoice(std::string_view nameSjis) override {
            if (playVoice) playVoice(nameSjis);
        }
        void StopVoice() override { stopVoice ? stopVoice() : IMsgSound::StopVoice(); }
    };
    struct Scene final : IMsgScene {
        // Takes the full argument list of DrawSprite, so a test can record a draw without any
        // pixels being written.
        std::function<void(const GrpImage&, int cell, int cellRows, int x, int y, VirtualScreen* dst, int alpha,
                           const int* clip)>
            drawSprite;
        void DrawSprite(const GrpImage& image, int cell, int cellRows, int x, int y, VirtualScreen* dst, int alpha,
                        const int* clip) override {
            drawSprite ? drawSprite(image, cell, cellRows, x, y, dst, alpha, clip)
                       : IMsgScene::DrawSprite(image, cell, cellRows, x, y, dst, alpha, clip);
        }
    };

    Line line;
    Frame frame;
    Input input;
    Effects effects;
    Backlog backlog;
    Sound sound;
    Scene scene;

    // The fakes as seams; a test may point a member at a real owner before installing.
    MsgSeams Seams() {
        // Only addresses are handed over. Copying this struct does not redirect seams already
        // installed; they keep pointing at the members of the object they were built from.
        return {.line = &line,
                .frame = &frame,
                .input = &input,
                .effects = &effects,
                .backlog = &backlog,
                .sound = &sound,
                .scene = &scene};
    }
    // Nothing is saved here, so the seams installed before are not put back when this object goes
    // away.
    void Install() { SetMsgSeams(Seams()); }
};

}  // namespace testing_support
