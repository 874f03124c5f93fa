# The framework's VST3 wrapper (JUCE 7.0.5) keeps a private-data trailer at the end of every
# state it saves (its data, a 64-bit size, a magic text) and, when it restores one, trusts that
# size: a damaged size makes it read outside the state before the instrument sees a byte. The
# VST3 plug-in is built from a copy of the wrapper made here at configure time, with a bound
# check added: a trailer whose size does not fit the state counts as no trailer, as one with a
# damaged magic text does, and the whole state goes to the instrument. Configure stops when the
# wrapper's source is not the one the check was written for (another JUCE).
include_guard(GLOBAL)

function(jq04_patch_vst3_wrapper)
    set(wrapper_target juce_audio_plugin_client_VST3)
    get_target_property(sources ${wrapper_target} INTERFACE_SOURCES)
    set(entry ${sources})
    list(FILTER entry INCLUDE REGEX "/juce_audio_plugin_client_VST3\\.cpp$")
    list(LENGTH entry entries)
    if(NOT entries EQUAL 1)
        message(FATAL_ERROR "VST3 wrapper patch: ${wrapper_target} has no single juce_audio_plugin_client_VST3.cpp among its sources")
    endif()

    get_filename_component(client_dir "${entry}" DIRECTORY)
    set(wrapper "${client_dir}/VST3/juce_VST3_Wrapper.cpp")
    file(READ "${wrapper}" text)

    # The two framework lines between which the check goes, exactly as JUCE 7.0.5 has them.
    set(anchor [=[
                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);
                size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);
]=])
    set(patchedAnchor [=[
                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);
                // Added by the ZORVEL JQ-04 build: a size that does not fit the state is no trailer.
                if (size < jucePrivDataIdentifierSize + 2 * sizeof (uint64)
                    || privateDataSize > size - jucePrivDataIdentifierSize - 2 * sizeof (uint64))
                    return pluginInstance->setStateInformation (data, sizeAsInt);
                size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);
]=])

    string(FIND "${text}" "${anchor}" first)
    string(FIND "${text}" "${anchor}" last REVERSE)
    if(first EQUAL -1 OR NOT first EQUAL last)
        message(FATAL_ERROR "VST3 wrapper patch: ${wrapper} is not the JUCE 7.0.5 source that the trailer's bound "
                            "check was written for (its anchor lines are missing or not unique). Check the wrapper's "
                            "setStateInformation and update cmake/Vst3WrapperPatch.cmake.")
    endif()
    string(REPLACE "${anchor}" "${patchedAnchor}" text "${text}")

    # Written only when it changes, so that a new configure rebuilds nothing.
    set(patched "${CMAKE_BINARY_DIR}/jq04_vst3_wrapper/juce_VST3_Wrapper.cpp")
    file(WRITE "${patched}.new" "${text}")
    configure_file("${patched}.new" "${patched}" COPYONLY)
    set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${wrapper}")

    list(REMOVE_ITEM sources "${entry}")
    list(APPEND sources "${patched}")
    set_property(TARGET ${wrapper_target} PROPERTY INTERFACE_SOURCES "${sources}")
    # The copy's own includes are relative to the wrapper's folder.
    target_include_directories(${wrapper_target} INTERFACE "${client_dir}/VST3")
endfunction()
