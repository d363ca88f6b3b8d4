// QNL_TerminationQueue: the objects to stop at the next keyset switch, in
// the order they asked for it. The I/O processor embeds one and forwards
// AddToTerminationQueue, RemoveFromTerminationQueue and RunTerminator to it.
//
// Objects are not owned. They may leave the queue (or be destroyed, which
// takes them out) at any time, also from inside another object's
// PerformTermination while the queue runs. When the queue itself goes, the
// objects still in it are told they are no longer queued.
//
// Driver run-loop thread only.
#pragma once

#include <cstddef>
#include <vector>

class QNL_NeedsTermination;

class QNL_TerminationQueue {
public:
    QNL_TerminationQueue() = default;
    ~QNL_TerminationQueue();
    QNL_TerminationQueue(const QNL_TerminationQueue&) = delete;
    QNL_TerminationQueue& operator=(const QNL_TerminationQueue&) = delete;

    // Appends the object unless it is queued already.
    void Add(QNL_NeedsTermination* object);
    // Takes the object out when it is queued.
    void Remove(QNL_NeedsTermination* object);
    // Calls PerformTermination on every object queued when the run starts,
    // in queue order, and leaves the queue empty of them. An object that
    // asks to be queued again from its PerformTermination stays queued for
    // the next run.
    void Run();

    bool Contains(const QNL_NeedsTermination* object) const;
    std::size_t size() const { return queued_.size() + running_.size(); }

private:
    std::vector<QNL_NeedsTermination*> queued_;
    // The objects of a run in progress not yet terminated.
    std::vector<QNL_NeedsTermination*> running_;
};
