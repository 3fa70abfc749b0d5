// The job-control companion's entry points and the shapes of the operations
// in the tables it hands out: the job-control interface (versions 257, 517)
// and the authentication interface (version 642).
#pragma once
#include <windows.h>

typedef DWORD (*GetInterfaceProc)(WORD version, void* const** operations);
typedef DWORD (*DisposeInterfaceProc)(void* const* operations);

// Job-control interface, by slot (JobControlOperation).
typedef DWORD (*OpenProc)(const WCHAR* printer, void** session);
typedef DWORD (*CloseProc)(void* session);
typedef DWORD (*GetItemProc)(void* session, DWORD item, DWORD kind, void* buffer, DWORD size, DWORD* needed);
typedef DWORD (*SetItemProc)(void* session, DWORD item, DWORD kind, const void* buffer, DWORD size);
typedef DWORD (*ChangeStateProc)(void* session, DWORD first, DWORD second);
typedef DWORD (*GetPropertyProc)(void* session, DWORD property, DWORD one, DWORD four, void* buffer, DWORD size,
                                 DWORD* needed);
typedef DWORD (*QueryItemProc)(void* session, DWORD item, DWORD* flags);

// Authentication interface, by slot.
enum AuthenticationOperation { kAuthOpCreate = 0,
                               kAuthOpDestroy = 1,
                               kAuthOpSetParameter = 2,
                               kAuthOpTransform = 3 };
typedef DWORD (*CreateTransformProc)(DWORD kind, void** context);
typedef DWORD (*DestroyTransformProc)(void* context);
typedef DWORD (*SetParameterProc)(void* context, DWORD id, const void* data, DWORD size);
typedef DWORD (*TransformProc)(void* context, const void* input, DWORD length, void* output, DWORD size,
                               DWORD* outLength);

constexpr WORD kJobControlInterfaceVersion = 517;
constexpr WORD kAuthenticationInterfaceVersion = 642;

// The operation in a slot of a companion's table, or null without a table.
template <class Proc, class Slot>
Proc CompanionOperation(void* const* operations, Slot slot) {
  return operations ? reinterpret_cast<Proc>(operations[slot]) : nullptr;
}
