/*
 * Turns registry handles into open-key records and back, and decides which access an open is
 * granted. A predefined root resolves to its hive with an empty path, while other handles are
 * looked up in the shared handle table, where NewKeyHandle put a copy of the record. GrantAccess
 * leans on MayWrite, so the current user's hive is open to writing and the other two need an
 * administrator.
 */
#include "registry_keys.h"
#include <memory>
#include "process/handles.h"
#include "process/machine.h"

namespace zolp::registry {

namespace {

struct KeyObject : HandleObject {
  OpenKey key;
};

const REGSAM kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | DELETE | WRITE_DAC | WRITE_OWNER;
const REGSAM kGenericRead = 0x80000000u, kGenericWrite = 0x40000000u, kGenericExecute = 0x20000000u,
             kGenericAll = 0x10000000u;

}  // namespace

DWORD ResolveKey(HKEY handle, OpenKey& key) {
  key = OpenKey{};
  key.access = KEY_ALL_ACCESS;
  if (handle == HKEY_LOCAL_MACHINE) key.hive = Hive::LocalMachine;
  else if (handle == HKEY_CURRENT_USER) key.hive = Hive::CurrentUser;
  else if (handle == HKEY_CLASSES_ROOT) key.hive = Hive::ClassesRoot;
  else if (auto object = LookupHandleAs<KeyObject>(reinterpret_cast<HANDLE>(handle))) key = object->key;
  else return ERROR_INVALID_HANDLE;
  return 0;
}

bool MayWrite(Hive hive) { return hive == Hive::CurrentUser || CurrentUserIsAdministrator(); }

DWORD GrantAccess(Hive hive, REGSAM requested, REGSAM& granted) {
  // The WOW64 flags choose a registry view and are not rights, so they are dropped before the
  // rights are weighed.
  REGSAM want = requested & ~(KEY_WOW64_32KEY | KEY_WOW64_64KEY);
  if (want & kGenericRead) want |= KEY_READ;
  if (want & kGenericWrite) want |= KEY_WRITE;
  if (want & kGenericExecute) want |= KEY_EXECUTE;
  if (want & kGenericAll) want |= KEY_ALL_ACCESS;
  want &= ~(kGenericRead | kGenericWrite | kGenericExecute | kGenericAll);
  // Tested before the write check, so such a request is cut down to KEY_READ instead of failing.
  if (want & MAXIMUM_ALLOWED) {
    granted = MayWrite(hive) ? REGSAM(KEY_ALL_ACCESS) : REGSAM(KEY_READ);
    return 0;
  }
  if ((want & kWriteRights) && !MayWrite(hive)) return ERROR_ACCESS_DENIED;
  granted = want;
  return 0;
}

HKEY NewKeyHandle(const OpenKey& key) {
  auto object = std::make_shared<KeyObject>();
  object->key = key;
  return reinterpret_cast<HKEY>(NewHandle(object));
}

bool CloseKeyHandle(HKEY handle) {
  if (!LookupHandleAs<KeyObject>(reinterpret_cast<HANDLE>(handle))) return false;
  return RemoveHandle(reinterpret_cast<HANDLE>(handle));
}

}  // namespace zolp::registry
