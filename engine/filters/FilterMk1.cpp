#include "filters/FilterMk1.h"

namespace jq04
{
template class BasicFilterMk1<double>;
} // namespace jq04
