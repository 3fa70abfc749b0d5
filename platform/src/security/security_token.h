// Token objects (internal): a snapshot of the user and groups at open time.
#pragma once
#include <memory>
#include "process/handles.h"
#include "security_sid.h"
#include "winsecurity.h"

namespace zolp {

struct TokenObject : HandleObject {
  TOKEN_TYPE type = TokenPrimary;
  SECURITY_IMPERSONATION_LEVEL level = SecurityAnonymous;
  DWORD access = 0;
  std::string userName;
  SidBytes user;
  std::vector<SidBytes> groups;
  // True when the SID is the user's or one of the groups'.
  bool Holds(const SidBytes& sid) const;
};

// The token a null token handle stands for: the thread's impersonation token
// when it impersonates, else an impersonation copy of the process token.
std::shared_ptr<TokenObject> EffectiveToken();

}  // namespace zolp
