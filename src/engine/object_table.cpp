/*
 * Defines the shared scene data, starting with no records and zeroed header and trailer.
 */
#include "engine/object_table.h"

namespace hv {

ObjectTable g_objects;
EventDataHeader g_eventHeader{};
EventDataTrailer g_eventTrailer{};

}  // namespace hv
