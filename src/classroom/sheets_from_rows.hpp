#pragma once

#include "classroom/store.hpp"

#include <concepts>
#include <cstdint>
#include <functional>
#include <string>

namespace tovek::classroom {

// A store's rows read one after another: `step` moves to the next (false after the last), and
// the columns are those of the row it moved to.
template <class Rows>
concept RowReader = requires(Rows& rows, int column) {
    { rows.step() } -> std::same_as<bool>;
    { rows.integer(column) } -> std::same_as<int64_t>;
    { rows.text(column) } -> std::same_as<std::string>;
};

// Rows of sheet ID, class code, pack, sheet name and one record's bytes, a sheet's rows
// together and in the order received: each sheet whole, its records joined as a shared
// folder's file holds them.
template <RowReader Rows>
void visit_sheets(Rows& rows, const std::function<void(const SheetContents&)>& visit) {
    bool more = rows.step();
    while (more) {
        int64_t sheet_id = rows.integer(0);
        SheetContents sheet{rows.text(1), rows.text(2), rows.text(3), ""};
        do {
            sheet.bytes += rows.text(4);
            more = rows.step();
        } while (more && rows.integer(0) == sheet_id);
        visit(sheet);
    }
}

} // namespace tovek::classroom
