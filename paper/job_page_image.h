#pragma once

#include <QImage>
#include <vector>

#include "paper/plan/paper_parts.h"
#include "paper_set.h"
#include "print_sets.h"

namespace tessorin::paper {

/// Page `page` (from 1) of the job `plan` lays out, drawn `width` pixels wide on white, as the
/// printer gets it: the lines break and the pages fall exactly as in the job, whatever the size.
/// A blank back, or a page past the job, is white. Only that one page is drawn, so the time and
/// memory it takes do not grow with the class. Safe to call on several threads at once.
[[nodiscard]] QImage DrawJobPage(const std::vector<PaperSet>& sets, const JobPlan& plan, int page,
                                 const PaperChoice& choice, int width);

}  // namespace tessorin::paper
