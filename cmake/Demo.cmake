# The demo game: its pictures and sounds are drawn and synthesised by our generators, its
# scripts converted to Shift-JIS with CR LF and packed, and everything goes into the five
# archives beside the executable (build/bin/GRP.AOS, SCR.AOS, BGM.AOS, SE.AOS, CV.AOS), with its
# setup.ini. Each step is a custom command, so a second build redoes only what changed.
# The generators use no engine code (like ixa-resgen), so engine changes leave the drawn
# pictures and synthesised sounds alone; only ixa-demosound links libvorbisenc.
pkg_check_modules(DEMO_VORBIS REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
add_executable(ixa-demoart ${CMAKE_SOURCE_DIR}/tools/demogen/DemoArt.cpp ${CMAKE_SOURCE_DIR}/tools/demogen/DemoCanvas.cpp
  ${CMAKE_SOURCE_DIR}/tools/demogen/DemoArtConfig.cpp
  ${CMAKE_SOURCE_DIR}/tools/demogen/DemoArtSave.cpp
  ${CMAKE_SOURCE_DIR}/tools/demogen/DemoArtWeather.cpp
  ${CMAKE_SOURCE_DIR}/tools/demogen/DemoArtLipSync.cpp
  ${CMAKE_SOURCE_DIR}/tools/demogen/DemoArtEndMusic.cpp
  ${CMAKE_SOURCE_DIR}/tools/demogen/DemoArtStigma.cpp
  ${CMAKE_SOURCE_DIR}/tools/demogen/DemoArtGallery.cpp
  ${CMAKE_SOURCE_DIR}/tools/demogen/DemoArtStory.cpp
  ${CMAKE_SOURCE_DIR}/tools/lib/ImageEncode.cpp ${CMAKE_SOURCE_DIR}/tools/lib/HuffPack.cpp)
target_include_directories(ixa-demoart PRIVATE ${CMAKE_SOURCE_DIR}/tools/lib)
add_executable(ixa-demosound ${CMAKE_SOURCE_DIR}/tools/demogen/DemoSound.cpp ${CMAKE_SOURCE_DIR}/tools/demogen/DemoCanvas.cpp
  ${CMAKE_SOURCE_DIR}/tools/demogen/DemoVoice.cpp)
target_include_directories(ixa-demosound PRIVATE ${CMAKE_SOURCE_DIR}/tools/lib)
target_link_libraries(ixa-demosound PRIVATE PkgConfig::DEMO_VORBIS)

set(IXA_DEMO_WORK ${CMAKE_BINARY_DIR}/demo)
set(IXA_DEMO_OUT ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})

# Pictures (the names ixa-demoart writes).
set(IXA_DEMO_PICTURES
  ld_logo.bmp ld_logo2.bmp bg_title.bmp bg_hill.bmp bg_room.bmp bg_past.bmp bg_night.cmp
  ch_akari1.abm ch_akari2.abm ch_saku1.abm
  T1akari.abm ch_neko.abm fx_glow.abm fx_shade.abm
  wnd_frame.abm namewnd1.abm namecell1.bmp msgcell1.bmp wnd_fp.abm wnd_pp.abm
  btn_qsave.abm btn_qload.abm btn_save.abm btn_load.abm btn_log.abm btn_skip.abm btn_auto.abm btn_config.abm btn_scope.abm gg_frame.abm rule01.msk
  qload_yn.abm end_yn.abm title_yn.abm cfini_yn.abm
  cfm_bk0.bmp cfm_bk1.bmp cfm_cp.abm msgwnd1.abm
  save_bk.bmp save_cp.abm save_yn.abm load_bk.bmp load_cp.abm load_yn.abm
  filter01.abm
  endm_bk.bmp bgmm_bk.bmp bgmm_cp.abm bgmm000.abm
  sti_bk00.bmp sti_bk01.bmp sti_cp.abm k_dwn00.msk eff101a.abm btn_param.abm
  cg_sky.cmp cg_scope.cmp cgm_bk0.bmp cgm_cp.abm cgm_no.abm cgm000.bmp hm_bk0.bmp hm_cp.abm hm_no.abm hm000.bmp
  bg_field.bmp wnd_menu.abm)
list(TRANSFORM IXA_DEMO_PICTURES PREPEND ${IXA_DEMO_WORK}/grp/ OUTPUT_VARIABLE IXA_DEMO_PICTURE_FILES)
add_custom_command(OUTPUT ${IXA_DEMO_PICTURE_FILES}
  COMMAND ixa-demoart ${IXA_DEMO_WORK}/grp
  DEPENDS ixa-demoart
  COMMENT "Drawing the demo game's pictures")
add_custom_command(OUTPUT ${IXA_DEMO_OUT}/GRP.AOS
  COMMAND ixa-aos pack ${IXA_DEMO_OUT}/GRP.AOS ${IXA_DEMO_PICTURE_FILES}
  DEPENDS ixa-aos ${IXA_DEMO_PICTURE_FILES}
  COMMENT "Packing GRP.AOS")

# Music and sounds (the names ixa-demosound writes).
set(IXA_DEMO_MUSIC bgm01.ogg bgm02.ogg bgm03.ogg
  bgm04.ogg bgm05.ogg bgm06.ogg bgm07.ogg bgm08.ogg)
set(IXA_DEMO_SOUNDS aa_sys00.ogg aa_sys03.ogg aa_sys04.ogg aa_sys07.ogg
  aa_sys05.ogg aa_sys06.ogg se_chime.wav se_knock.wav se_star.ogg env_wind.ogg)
list(TRANSFORM IXA_DEMO_MUSIC PREPEND ${IXA_DEMO_WORK}/bgm/ OUTPUT_VARIABLE IXA_DEMO_MUSIC_FILES)
list(TRANSFORM IXA_DEMO_SOUNDS PREPEND ${IXA_DEMO_WORK}/se/ OUTPUT_VARIABLE IXA_DEMO_SOUND_FILES)
# Voices, each with the lip-sync data ixa-cog makes from it.
set(IXA_DEMO_VOICES mwd0001.ogg mwd0002.ogg mwd0003.wav)
list(TRANSFORM IXA_DEMO_VOICES PREPEND ${IXA_DEMO_WORK}/cv/ OUTPUT_VARIABLE IXA_DEMO_VOICE_FILES)
add_custom_command(OUTPUT ${IXA_DEMO_MUSIC_FILES} ${IXA_DEMO_SOUND_FILES} ${IXA_DEMO_VOICE_FILES}
  COMMAND ixa-demosound ${IXA_DEMO_WORK}/bgm ${IXA_DEMO_WORK}/se ${IXA_DEMO_WORK}/cv
  DEPENDS ixa-demosound
  COMMENT "Synthesising the demo game's music, sounds and voices")
set(IXA_DEMO_COG_FILES)
foreach(voice ${IXA_DEMO_VOICE_FILES})
  get_filename_component(name ${voice} NAME_WE)
  set(cog ${IXA_DEMO_WORK}/cv/${name}.cog)
  add_custom_command(OUTPUT ${cog}
    COMMAND ixa-cog ${voice} ${cog}
    DEPENDS ixa-cog ${voice}
    COMMENT "Lip-sync data of ${name}")
  list(APPEND IXA_DEMO_COG_FILES ${cog})
endforeach()
add_custom_command(OUTPUT ${IXA_DEMO_OUT}/CV.AOS
  COMMAND ixa-aos pack ${IXA_DEMO_OUT}/CV.AOS ${IXA_DEMO_VOICE_FILES} ${IXA_DEMO_COG_FILES}
  DEPENDS ixa-aos ${IXA_DEMO_VOICE_FILES} ${IXA_DEMO_COG_FILES}
  COMMENT "Packing CV.AOS")
add_custom_command(OUTPUT ${IXA_DEMO_OUT}/BGM.AOS
  COMMAND ixa-aos pack ${IXA_DEMO_OUT}/BGM.AOS ${IXA_DEMO_MUSIC_FILES}
  DEPENDS ixa-aos ${IXA_DEMO_MUSIC_FILES}
  COMMENT "Packing BGM.AOS")
add_custom_command(OUTPUT ${IXA_DEMO_OUT}/SE.AOS
  COMMAND ixa-aos pack ${IXA_DEMO_OUT}/SE.AOS ${IXA_DEMO_SOUND_FILES}
  DEPENDS ixa-aos ${IXA_DEMO_SOUND_FILES}
  COMMENT "Packing SE.AOS")

# Scripts: demo/scr/NAME.txt (UTF-8) -> NAME.TXT (Shift-JIS, CR LF) -> NAME.SCR (packed).
file(GLOB IXA_DEMO_SCRIPT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/demo/scr/*.txt)
set(IXA_DEMO_SCRIPT_FILES)
foreach(src ${IXA_DEMO_SCRIPT_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  set(sjis ${IXA_DEMO_WORK}/txt/${name}.TXT)
  set(packed ${IXA_DEMO_WORK}/scr/${name}.SCR)
  add_custom_command(OUTPUT ${sjis}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${IXA_DEMO_WORK}/txt
    COMMAND ixa-sjis ${src} ${sjis}
    DEPENDS ixa-sjis ${src}
    COMMENT "Converting script ${name} to Shift-JIS")
  add_custom_command(OUTPUT ${packed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${IXA_DEMO_WORK}/scr
    COMMAND ixa-pack pack ${sjis} ${packed}
    DEPENDS ixa-pack ${sjis}
    COMMENT "Packing script ${name}")
  list(APPEND IXA_DEMO_SCRIPT_FILES ${packed})
endforeach()
# Gallery lists: demo/lists/NAME.txt -> NAME.dat (ixa-list), packed beside the scripts.
file(GLOB IXA_DEMO_LIST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/demo/lists/*.txt)
set(IXA_DEMO_LIST_FILES)
foreach(src ${IXA_DEMO_LIST_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  set(list ${IXA_DEMO_WORK}/lists/${name}.dat)
  add_custom_command(OUTPUT ${list}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${IXA_DEMO_WORK}/lists
    COMMAND ixa-list ${src} ${list}
    DEPENDS ixa-list ${src}
    COMMENT "Writing gallery list ${name}")
  list(APPEND IXA_DEMO_LIST_FILES ${list})
endforeach()
add_custom_command(OUTPUT ${IXA_DEMO_OUT}/SCR.AOS
  COMMAND ixa-aos pack ${IXA_DEMO_OUT}/SCR.AOS ${IXA_DEMO_SCRIPT_FILES} ${IXA_DEMO_LIST_FILES}
  DEPENDS ixa-aos ${IXA_DEMO_SCRIPT_FILES} ${IXA_DEMO_LIST_FILES}
  COMMENT "Packing SCR.AOS")

# Movies: one for the movie command in the "movie" folder, one AVI clip beside the game (the
# names and sizes ixa-movie is given), small so the build stays quick.
set(IXA_DEMO_MOVIE ${IXA_DEMO_OUT}/movie/meteor.mpg)
set(IXA_DEMO_AVI ${IXA_DEMO_OUT}/ending.avi)
add_custom_command(OUTPUT ${IXA_DEMO_MOVIE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${IXA_DEMO_OUT}/movie
  COMMAND ixa-movie make ${IXA_DEMO_MOVIE} --frames 45 --size 640x360 --sound
  DEPENDS ixa-movie
  COMMENT "Making the demo game's movie")
add_custom_command(OUTPUT ${IXA_DEMO_AVI}
  COMMAND ixa-movie make ${IXA_DEMO_AVI} --frames 30 --size 320x180 --sound
  DEPENDS ixa-movie
  COMMENT "Making the demo game's AVI clip")

# The set-up file beside the executable.
add_custom_command(OUTPUT ${IXA_DEMO_OUT}/setup.ini
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/demo/setup.ini ${IXA_DEMO_OUT}/setup.ini
  DEPENDS ${CMAKE_SOURCE_DIR}/demo/setup.ini
  COMMENT "Copying setup.ini")

add_custom_target(ixa-demo ALL DEPENDS ${IXA_DEMO_OUT}/setup.ini ${IXA_DEMO_MOVIE} ${IXA_DEMO_AVI}
  ${IXA_DEMO_OUT}/GRP.AOS ${IXA_DEMO_OUT}/SCR.AOS ${IXA_DEMO_OUT}/BGM.AOS ${IXA_DEMO_OUT}/SE.AOS
  ${IXA_DEMO_OUT}/CV.AOS)

# The archive test reads the assembled game folder.
if(TARGET test_demo)
  add_dependencies(test_demo ixa-demo)
endif()
