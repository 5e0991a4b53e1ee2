#pragma once

#include "classroom/store.hpp"

#include <filesystem>

namespace tovek::classroom {

// Writes every record sheet the store holds as OUTDIR/CODE/PACK/SHEET, its records in the
// order received, byte for byte as they were posted; says how many on `said`.
void export_sheets(Store& store, const std::filesystem::path& out_folder, std::ostream& said);

} // namespace tovek::classroom
