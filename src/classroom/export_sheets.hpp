#pragma once

#include "classroom/store.hpp"

#include <filesystem>

namespace tovek::classroom {

// Writes every record sheet the store holds as OUTDIR/CODE/PACK/SHEET, its records in the
// order received, byte for byte as they were posted, each folder in the letter case it was
// first received in; says how many on `said`. A sheet that cannot be written is named there and
// the others are written still; then ServeFailure says how many were not.
void export_sheets(Store& store, const std::filesystem::path& out_folder, std::ostream& said);

} // namespace tovek::classroom
