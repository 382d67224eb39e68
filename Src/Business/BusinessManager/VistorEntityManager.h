#pragma once

#include "Business/AbstractManager.h"

namespace briarton {

// The manager that runs the visitor-pass requests and keeps the stored passes.
class VistorEntityManager : public AbstractManager {
public:
    explicit VistorEntityManager(BusinessContext& context);
};

}  // namespace briarton
