#include "driver/actions/QNL_TerminationQueue.h"

#include "driver/actions/QNL_NeedsTermination.h"

#include <algorithm>
#include <utility>

namespace {

bool eraseFirst(std::vector<QNL_NeedsTermination*>& list, const QNL_NeedsTermination* object)
{
    auto it = std::find(list.begin(), list.end(), object);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

} // namespace

QNL_TerminationQueue::~QNL_TerminationQueue()
{
    // Objects that outlive the queue must not call back into it.
    for (auto* list : { &queued_, &running_ })
        for (QNL_NeedsTermination* object : *list)
            object->needsTermination_ = false;
}

void QNL_TerminationQueue::Add(QNL_NeedsTermination* object)
{
    if (object && !Contains(object))
        queued_.push_back(object);
}

void QNL_TerminationQueue::Remove(QNL_NeedsTermination* object)
{
    if (!eraseFirst(queued_, object))
        eraseFirst(running_, object);
}

void QNL_TerminationQueue::Run()
{
    // Objects queued from inside a PerformTermination land in queued_ and
    // wait for the next run, so a run always ends.
    std::vector<QNL_NeedsTermination*> batch = std::exchange(queued_, {});
    running_.insert(running_.end(), batch.begin(), batch.end());
    while (!running_.empty()) {
        QNL_NeedsTermination* object = running_.front();
        running_.erase(running_.begin());
        object->needsTermination_ = false;
        object->PerformTermination();
    }
}

bool QNL_TerminationQueue::Contains(const QNL_NeedsTermination* object) const
{
    return std::find(queued_.begin(), queued_.end(), object) != queued_.end()
        || std::find(running_.begin(), running_.end(), object) != running_.end();
}
