// Cost of progress reporting on the worker: 10 million scope steps, each with a
// break poll, through ProgressIndicator and through a bare OCCT indicator.
// Fails (exit code 1) when ProgressIndicator is more than 1.3 times slower.

#include "services/ProgressIndicator.h"

#include <Message_ProgressScope.hxx>

#include <QObject>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace
{
  const int THE_NB_STEPS = 10 * 1000 * 1000;
  const int THE_NB_ROUNDS = 3;
  const double THE_MAX_RATIO = 1.3;

  //! The peer: an indicator that shows nothing and never breaks.
  class BareIndicator : public Message_ProgressIndicator
  {
  protected:
    void Show(const Message_ProgressScope&, const Standard_Boolean) override {}
  };

  //! Seconds for the steps; the poll count keeps the loop from being optimised away.
  double timeSteps(const Handle(Message_ProgressIndicator)& theIndicator, long& thePolls)
  {
    const auto aStart = std::chrono::steady_clock::now();
    Message_ProgressScope aScope(Message_ProgressIndicator::Start(theIndicator), "Bench", THE_NB_STEPS);
    for (int aStep = 0; aStep < THE_NB_STEPS && aScope.More(); ++aStep)
    {
      ++thePolls;
      aScope.Next();
    }
    aScope.Close();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - aStart).count();
  }
}

int main()
{
  double aBestOurs = 1.0e100;
  double aBestBare = 1.0e100;
  long aPolls = 0;
  int aSignals = 0;
  for (int aRound = 0; aRound < THE_NB_ROUNDS; ++aRound)
  {
    Handle(ProgressIndicator) anOurs = new ProgressIndicator(-1);
    QObject aReceiver;
    QObject::connect(anOurs->Connector(), &ProgressQtConnector::updated, &aReceiver, [&aSignals](int) { ++aSignals; });
    aBestOurs = std::min(aBestOurs, timeSteps(anOurs, aPolls));
    aBestBare = std::min(aBestBare, timeSteps(new BareIndicator(), aPolls));
  }

  const double aRatio = aBestOurs / aBestBare;
  std::printf("%d scope steps with break polls, best of %d rounds\n", THE_NB_STEPS, THE_NB_ROUNDS);
  std::printf("  bare Message_ProgressIndicator: %.3f s\n", aBestBare);
  std::printf("  ProgressIndicator:              %.3f s (%d percent signals in all rounds)\n", aBestOurs, aSignals);
  std::printf("  ratio %.2f (limit %.2f), %ld polls\n", aRatio, THE_MAX_RATIO, aPolls);
  return aRatio <= THE_MAX_RATIO ? 0 : 1;
}
