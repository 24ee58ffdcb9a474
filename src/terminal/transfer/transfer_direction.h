// Which way a transfer goes: to the board (upload, PgUp) or from it (download, PgDn).
#pragma once

namespace dorv {

enum class TransferDirection { download, upload };

}  // namespace dorv
