/*
 * Keeps a marker on its scene's list from each enable until the next disable.
 */
#include "engine/scene/missing_asset.h"

#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace engine {

void MissingAsset::OnEnable() { GetNode().GetScene().MissingAssets().Add(this, listed_); }

void MissingAsset::OnDisable() { listed_.Leave(); }

}  // namespace engine
