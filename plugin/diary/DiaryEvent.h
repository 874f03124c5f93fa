#pragma once

#include <cstdint>

namespace zorvel
{
/** What the state diary can record. The code is what a diary record stores; the text is what
    the diary file shows for it. */
enum class DiaryEvent : std::uint8_t
{
    instanceCreated = 0,
    prepareToPlay = 1,
    firstAudioBlock = 2,
    getState = 3,
    setStateFromFile = 4,
    setStateDone = 5,
    editorOpened = 6,
    editorClosed = 7,
    modelChange = 8,
    gestureBegin = 9,
    gestureEnd = 10
};

/** The diary file's fixed (Italian) text of an event; "?" for a code outside the list. */
constexpr const char* diaryEventText (DiaryEvent event) noexcept
{
    switch (event)
    {
        case DiaryEvent::instanceCreated:  return "istanza creata";
        case DiaryEvent::prepareToPlay:    return "prepareToPlay";
        case DiaryEvent::firstAudioBlock:  return "primo blocco audio";
        case DiaryEvent::getState:         return "getState (salva)";
        case DiaryEvent::setStateFromFile: return "setState: nel file";
        case DiaryEvent::setStateDone:     return "setState: dopo";
        case DiaryEvent::editorOpened:     return "editor aperto";
        case DiaryEvent::editorClosed:     return "editor chiuso";
        case DiaryEvent::modelChange:      return "CAMBIO modello";
        case DiaryEvent::gestureBegin:     return "gesto inizio";
        case DiaryEvent::gestureEnd:       return "gesto fine";
    }

    return "?";
}
} // namespace zorvel
