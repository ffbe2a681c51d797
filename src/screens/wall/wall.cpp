#include "screens/wall/wall.h"

#include "records/collection.h"

namespace velloran {

bool Wall::open() { return Collection::is_built("cat-tree") || Collection::is_built("dog-bed"); }

}  // namespace velloran
