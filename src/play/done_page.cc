#include "src/play/done_page.h"

namespace qv {

DonePage::DonePage(int, int, bool, std::vector<RoundAnswer>, int, DoneActions) {}

} // namespace qv
