/*
 * Lets the story interpreter act on the central object and the screen buffers without knowing
 * them. One stateless object forwards each call to the shared globals.
 */
#include "app/StoryScreenSeam.h"

#include "app/AppBase.h"
#include "app/IxaBase.h"
#include "graphics/VirtualScreen.h"
#include "graphics/engine/SpriteSlots.h"
#include "story/savegame/SaveSlot.h"
#include "story/script/StorySeams.h"

namespace {

class CentralStoryScreen final : public IStoryScreen {
public:
    void SetSaveLoadEnabled(bool enabled) override {
        // Without a central object the request is dropped.
        if (CIxaBase* ixa = Ixa()) ixa->m_bSaveEnabled = ixa->m_bLoadEnabled = enabled ? 1 : 0;
    }
    void ResetScene() override {
        // Slots and screens may be null and are skipped; the sprite objects themselves stay
        // allocated.
        for (auto& sprite : g_apSprite) {
            if (!sprite) continue;
            sprite->name[0] = '\0';
            sprite->x = sprite->y = 0;
            sprite->cellRowsMinus1 = 0;
        }
        for (VirtualScreen* vs : {g_pvsNext, g_pvsScene, g_pvsPrev, g_pvsScreen})
            if (vs) VS_Clear(vs, 0);
        // Later drawing must start on the screen buffer, whatever target the old scene left.
        ResetDrawTarget();
    }
    void ResetDrawTarget() override { g_pCurrentVS = g_pvsScreen; }
    void MarkSlotReset() override { g_nSlotResetWord = 1; }
    bool PumpMessage() override { return g_App.PumpMessage() != 0; }
};

CentralStoryScreen g_screen;

}  // namespace

IStoryScreen& CentralStoryScreenSeam() { return g_screen; }
