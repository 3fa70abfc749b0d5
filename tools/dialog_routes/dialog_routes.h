// Which dialogs the installed printer's sheets can open, as they route them:
// the pictures of `zolphost ui --pictures` and the tests that look at every
// dialog a control opens share this one notion of "opens".
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>

struct SettingsContext;
struct OptionNode;

namespace zolp::routes {

// The dialogs an option's rules open: its action rules and those of the
// answers to its alerts.
std::set<uint16_t> DialogsOptionOpens(const OptionNode* node);

// Every dialog the two sheets reach, each with the pages and controls it is
// reached from ("PAGE/CONTROL", or "PAGE" for a page's own check, or what
// the driver's own code reacts to). Reached are the dialogs that a control
// shown on a reached page opens, or the page itself at its final check,
// the pages of a nested sheet a reached page opens, and the dialogs the
// driver's code opens from a reached page.
std::map<uint16_t, std::string> ReachableDialogs(SettingsContext* ctx);

}  // namespace zolp::routes
