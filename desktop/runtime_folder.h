#pragma once

namespace tessorin::desktop {

/// Gives the program a private runtime folder when the session has none (XDG_RUNTIME_DIR unset,
/// as under cron or runuser), so the toolkit finds one and adds no note of its own to what the
/// program says. Call it first thing in main, before the application object exists.
void EnsureRuntimeFolder();

}  // namespace tessorin::desktop
