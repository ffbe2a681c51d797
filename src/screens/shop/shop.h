#pragma once
// The shop: the café place where money buys decor. Its menu board, tiles and
// buying come with the shop screens; until then it is the shop painting, the
// walk arrows and the menu.
#include "screens/shell/cafe_place.h"

namespace velloran {

class Shop : public CafePlace {
public:
    Shop() : CafePlace("Shop", "shop", "shop", "Shop") {}
};

}  // namespace velloran
