#pragma once

namespace support {

/// Kills every renderer of the web engine that runs below this process, as the system kills one that takes too much
/// memory; gives how many it killed.
int killWebRenderers();

} // namespace support
