/*
 * Finds the scene map that a map-layer object names in b(0); other kinds and failed lookups give
 * null.
 */
#include "engine/scene_resources.h"

#include "engine/object_record.h"
#include "engine/object_table.h"

namespace hv {

SceneResources g_sceneResources;

MapRecord* MapOfObject(const ObjectRecord& r) {
  if (r.kind() != kKindMapLayer) return nullptr;
  return SceneMap(r.b(0));
}

MapRecord* MapOfObject(int64_t index) {
  const ObjectRecord* r = g_objects.at(index);
  return r ? MapOfObject(*r) : nullptr;
}

}  // namespace hv
