#include "filters/FilterMk2.h"

namespace jq04
{
template class BasicFilterMk2<double>;
} // namespace jq04
