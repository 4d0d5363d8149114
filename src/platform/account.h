// SPDX-License-Identifier: MIT
// The account a process runs as, and running a piece of the program as another account.
#pragma once

#include <functional>
#include <string>

#include "platform/error.h"

namespace ftes::platform {

// The account this process runs as, and whether it may read and write anywhere (root; on
// Windows an administrator's elevated process), so that what it may do says nothing of what
// another account may.
struct Account {
    std::string name;
    bool privileged = false;
};
Account current_account();
// Whether the system has an account of that name.
bool account_exists(const std::string& name);
// Runs what() as the account, in a process of its own with that account's rights alone, and
// gives its status. Only a privileged process can; an Error says why not.
Result<int> run_as(const std::string& account, const std::function<int()>& what);

}  // namespace ftes::platform
