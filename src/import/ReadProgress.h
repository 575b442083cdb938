#ifndef VMX_IMPORT_READPROGRESS_H
#define VMX_IMPORT_READPROGRESS_H

#include <Message_ProgressScope.hxx>

#include <chrono>
#include <cstdint>

//! Progress of a reader through its data, reported to the progress indicator
//! with the user break polled, both at most once per poll interval so that a
//! reader can call Poll() for every line or item without taking the
//! indicator's lock each time. Measured in bytes (an offset into its file, or
//! bytes of arrays filled), reported in whole MiB, or in items (a format whose
//! progress counts the records its header announces).
class ReadProgress
{
public:
  enum Unit
  {
    Unit_Bytes, //!< totals and positions in bytes, steps of one MiB
    Unit_Items  //!< totals and positions in items, steps of one item
  };

  //! A scope named theName over theTotal (at least one step) on theRange.
  //! A poll interval of 0 or less polls at every call.
  ReadProgress(const Message_ProgressRange& theRange, const char* theName, int64_t theTotal, double thePollSeconds,
               Unit theUnit = Unit_Bytes);

  //! Called as the reader goes, with the position reached: false when the
  //! user asked to stop.
  bool Poll(int64_t thePosition) { return !isDue() || update(thePosition); }

  //! Same for a reader whose position costs a call to get: theTell() gives it
  //! and is called only when the indicator is updated.
  template <class TellFunc> bool PollLazily(TellFunc theTell) { return !isDue() || update(theTell()); }

  //! The whole data is read: the scope advances to its end.
  void Finish();

private:
  //! True once per poll interval, the clock being read once per
  //! THE_CALLS_PER_CLOCK_CHECK calls.
  bool isDue() { return --myCallsToClockCheck <= 0 && isIntervalOver(); }

  bool isIntervalOver();

  //! Polls the user break (false on it) and advances the scope to thePosition.
  bool update(int64_t thePosition);

private:
  //! The clock is looked at once per this many calls.
  static constexpr int THE_CALLS_PER_CLOCK_CHECK = 64;

  int myShift; //!< a position shifted right by this many bits is a step
  Message_ProgressScope myScope;
  int64_t myNbSteps;
  int64_t myNbStepsDone = 0;
  double myPollSeconds;
  std::chrono::steady_clock::time_point myPollStart;
  int myCallsToClockCheck = 0;
};

#endif
