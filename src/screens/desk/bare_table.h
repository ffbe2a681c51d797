#pragma once
// The bare table: the café place at the table where the desk and the cabinet
// of owned items live. Its desk and cabinet come with the desk screens; until
// then it is the table painting with its props, the walk arrows and the menu.
#include "screens/shell/cafe_place.h"

namespace velloran {

class BareTable : public CafePlace {
public:
    BareTable() : CafePlace("BareTable", "table", "table", "Table") {}
};

}  // namespace velloran
