# JUCE's modules are INTERFACE libraries whose sources compile into every target that
# links them. They are compiled once per configuration into a static library: jq04_juce
# for the instrument (core, UI, plug-in and most tests), jq04_juce_host with VST3 hosting
# for the host tests.
include_guard(GLOBAL)

function(jq04_add_juce_library name)
    add_library(${name} STATIC)

    target_link_libraries(${name}
        PRIVATE
            juce::juce_audio_utils
            juce::juce_audio_processors
            juce::juce_audio_devices
            juce::juce_audio_formats
            juce::juce_audio_basics
            juce::juce_gui_extra
            juce::juce_gui_basics
            juce::juce_graphics
            juce::juce_data_structures
            juce::juce_events
            juce::juce_core
        PUBLIC
            juce::juce_recommended_config_flags)

    # Debian's JUCE decodes PNG and JPEG with the system libraries.
    if(TARGET juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
        target_link_libraries(${name} PUBLIC juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    endif()

    target_compile_definitions(${name}
        PUBLIC
            JUCE_USE_FLAC=0
            JUCE_USE_OGGVORBIS=0
            JUCE_WEB_BROWSER=0
            JUCE_USE_CURL=0
            JUCE_DISPLAY_SPLASH_SCREEN=0
            JUCE_REPORT_APP_USAGE=0
            JUCE_MODAL_LOOPS_PERMITTED=0
            JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
        JUCE_VST3_CAN_REPLACE_VST2=0
        INTERFACE
            $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)

    # SYSTEM: our strict warnings are for our own code, not for JUCE's headers.
    target_include_directories(${name} SYSTEM
        INTERFACE
            $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)

    set_target_properties(${name} PROPERTIES
        POSITION_INDEPENDENT_CODE TRUE
        VISIBILITY_INLINES_HIDDEN TRUE
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
endfunction()

jq04_add_juce_library(jq04_juce)
