/*
 * Gives a filter its starting amount, 0.35 for Fisheye and 1 otherwise, and reflects both fields.
 */
#include "platform/render/ScreenFilter.h"

namespace dx {

ScreenFilter::ScreenFilter(FilterKind k) : kind(k), amount(k == FilterKind::Fisheye ? 0.35f : 1.0f) {}

DX_REFLECT_BEGIN(ScreenFilter, dx::Behaviour)
DX_FIELD(kind)
DX_FIELD(amount)
DX_REFLECT_END()

}  // namespace dx
