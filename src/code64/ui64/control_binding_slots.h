// Where a context's control row keeps what binding gives it at run time: the
// option node, the field entry, the window, the alternative information
// message and its switch field, and the state word (the low 16 bits of the
// flags word: bits 0-1 set from the disable conditions, bits 2-3 from the
// hide conditions).
#pragma once
#include <windows.h>
#include <cstdint>
#include "settings/catalogue.h"

struct OptionNode;
struct FieldEntry;

inline constexpr int kControlNodeSlot = 0;
inline constexpr int kControlFieldSlot = 1;
inline constexpr int kControlWindowSlot = 2;
inline constexpr int kControlInfoSlot = 3;  // bits 0-15 message id, 16-31 switch field

inline constexpr uint16_t kControlDisabledBits = 0x3;
inline constexpr uint16_t kControlHiddenBits = 0xC;

inline const OptionNode* GetControlOptionNode(const ControlRecord* c) {
  return reinterpret_cast<const OptionNode*>(c->ui[kControlNodeSlot]);
}
inline FieldEntry* GetControlField(const ControlRecord* c) { return reinterpret_cast<FieldEntry*>(c->ui[kControlFieldSlot]); }
inline HWND GetControlWindow(const ControlRecord* c) { return reinterpret_cast<HWND>(c->ui[kControlWindowSlot]); }
inline uint16_t GetControlAlternateInfoId(const ControlRecord* c) { return uint16_t(c->ui[kControlInfoSlot]); }
inline uint16_t GetControlSwitchField(const ControlRecord* c) { return uint16_t(c->ui[kControlInfoSlot] >> 16); }
inline uint16_t GetControlState(const ControlRecord* c) { return uint16_t(c->flags); }

inline void SetControlOptionNode(ControlRecord* c, const OptionNode* node) {
  c->ui[kControlNodeSlot] = reinterpret_cast<uint64_t>(node);
}
inline void SetControlField(ControlRecord* c, FieldEntry* field) { c->ui[kControlFieldSlot] = reinterpret_cast<uint64_t>(field); }
inline void SetControlWindow(ControlRecord* c, HWND window) { c->ui[kControlWindowSlot] = reinterpret_cast<uint64_t>(window); }
inline void SetControlAlternateInfo(ControlRecord* c, uint16_t messageId, uint16_t switchField) {
  c->ui[kControlInfoSlot] = messageId | uint64_t(switchField) << 16;
}
inline void SetControlState(ControlRecord* c, uint16_t state) { c->flags = (c->flags & 0xFFFF0000u) | state; }
