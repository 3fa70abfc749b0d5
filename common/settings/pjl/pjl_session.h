// The record behind a constraint-session handle. The common PJL formatters
// read its slots (the settings that PJL commands have touched) to decide
// whether a word agrees with the session.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;

constexpr int32_t kExcSessionSlots = 744;

struct ExcSession {
  SettingsContext* context;
  HANDLE printer;
  int32_t slotCount;    // 744
  uint8_t* setFlags;    // slot n-1: field id n was set by a command
  int32_t* slotValues;  // slot n-1: the last value recorded for field id n
  int32_t baseLength;   // with its NUL; 0 without a base
  char* baseText;
  int32_t changeLength;  // with its final NUL; 0 without pending changes
  char* changeText;
};

// True when the session holds a value for the field.
inline bool IsSessionSlotSet(const ExcSession* session, uint32_t fieldId) {
  return session && session->setFlags && fieldId >= 1 && int64_t(fieldId) <= session->slotCount &&
         session->setFlags[fieldId - 1] != 0;
}
inline int32_t GetSessionSlotValue(const ExcSession* session, uint32_t fieldId) {
  return IsSessionSlotSet(session, fieldId) ? session->slotValues[fieldId - 1] : 0;
}
