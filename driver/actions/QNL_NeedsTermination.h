// QNL_NeedsTermination: a mixin for actions that must be stopped when the
// front application changes (a key sequence that is still typing, say).
//
// SetNeedsTermination(true) enters the object in the I/O processor's
// termination queue, SetNeedsTermination(false) takes it out; the flag is set
// exactly while the object is queued. On a keyset switch the queue calls
// PerformTermination() on every queued object, in queue order, and forgets
// them. An object destroyed while queued leaves the queue first.
//
// Driver run-loop thread only.
#pragma once

class QNL_TerminationQueue;

class QNL_NeedsTermination {
public:
    QNL_NeedsTermination() = default;
    virtual ~QNL_NeedsTermination();
    QNL_NeedsTermination(const QNL_NeedsTermination&) = delete;
    QNL_NeedsTermination& operator=(const QNL_NeedsTermination&) = delete;

    // Called by the termination queue, which has already taken the object
    // out; overrides stop their work and call the base.
    virtual void PerformTermination();

    // Enters or leaves the termination queue when on differs from the flag.
    // Without an I/O processor nothing is queued and the flag stays clear.
    void SetNeedsTermination(bool on);
    bool NeedsTermination() const { return needsTermination_; }

private:
    friend class QNL_TerminationQueue;
    bool needsTermination_ = false;
};
