#pragma once

#include <span>

#include "DataAccess/EntityDescription.h"

namespace briarton {

// The model "Briarton": the nine entities of the store, compiled in.
namespace ManagedObjectModel {

std::span<const EntityDescription* const> entities();

}  // namespace ManagedObjectModel

}  // namespace briarton
