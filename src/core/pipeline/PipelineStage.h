#pragma once

#include <stop_token>

#include "core/pipeline/PipelineContext.h"
#include "core/pipeline/StageID.h"

namespace mirelo {

// One step of a pipeline run. `run` is called on a worker thread, changes the context in
// place and signals failure only by throwing. A stage doing long work watches `stop` (its
// time-out expired or the run was cancelled) and returns or throws promptly when it fires.
class PipelineStage {
public:
    virtual ~PipelineStage() = default;
    virtual StageID id() const = 0;
    virtual void run(PipelineContext& context, std::stop_token stop) = 0;
};

}  // namespace mirelo
