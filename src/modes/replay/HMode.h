#pragma once
#include "modes/gallery/GalleryPage.h"

// The scene replay: the scenes of a list as thumbnails; choosing an unlocked one stores its id
// in "reg" and ends the screen with picture and music faded out, back and cancel store -1.
// The list and page stay for the next run after a scene was chosen.
class CHMode final : public CGalleryPage {
public:
    CHMode();

    // Called by the runner with the previous screen (the story's picture without its windows,
    // or none), shown until the page fades in; the choice reaches the script through "reg".
    int Exec(const SurfaceDesc& screen, const SurfaceDesc& modeBuffer, const SurfaceDesc* prev,
             platform::CWindow* window, platform::CKeyManager* keys, platform::IWinHookList* hooks);

    void Init() override;
    void OnDecide() override;
    void OnCancel() override;

    bool LoadList() override;
    void FreeList();
    void ScanPage() override;
    void ChooseScene();
    // The picture (and with stopMusic the music) faded out.
    void FadeOut(int stopMusic);
    // The music on its way from the player's setting to silence (level 0..255).
    void SetMusicFade(int level);

    HmList m_List;
    CBuffer m_cbAlbum;
    int m_bSceneChosen = 0;

protected:
    int ItemCount() const override { return static_cast<int>(m_List.entries.size()); }

private:
    void StopMusic();
};
