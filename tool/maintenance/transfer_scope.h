#pragma once
// What a transfer window moves between the drive, its text and the viewer
// tables: everything (the backup window), the parameter list, the operation
// table, or the I/O settings.

namespace tev::maintenance {

enum class TransferScope { Whole, Params, Tables, Io };

inline bool scopeHasParams(TransferScope s) { return s == TransferScope::Whole || s == TransferScope::Params; }
inline bool scopeHasTables(TransferScope s) { return s == TransferScope::Whole || s == TransferScope::Tables; }
inline bool scopeHasIo(TransferScope s) { return s == TransferScope::Whole || s == TransferScope::Io; }

}  // namespace tev::maintenance
