#include "NavigationGlFixture.h"

#include <Standard_Failure.hxx>
#include <gp_Trsf.hxx>

#include <unistd.h>

namespace NavigationGlFixture
{
  Handle(Aspect_DisplayConnection) openDisplay()
  {
    for (int anAttempt = 0;; ++anAttempt)
    {
      try
      {
        return new Aspect_DisplayConnection();
      }
      catch (const Standard_Failure&)
      {
        if (anAttempt >= 50)
        {
          throw;
        }
        usleep(20000);
      }
    }
  }

  gp_XYZ rotated(const gp_XYZ& thePnt, const gp_Ax1& theAxis, double theAngle)
  {
    gp_Trsf aTrsf;
    aTrsf.SetRotation(theAxis, theAngle);
    gp_XYZ aPnt = thePnt;
    aTrsf.Transforms(aPnt);
    return aPnt;
  }

  void expectNear(const gp_XYZ& theExpected, const gp_XYZ& theActual, double theTol, const char* theWhat)
  {
    EXPECT_NEAR(0.0, (theExpected - theActual).Modulus(), theTol)
      << theWhat << ": expected (" << theExpected.X() << ", " << theExpected.Y() << ", " << theExpected.Z()
      << "), got (" << theActual.X() << ", " << theActual.Y() << ", " << theActual.Z() << ")";
  }

  void expectSameCamera(const CameraState& theExpected, const CameraState& theActual, double theTol)
  {
    expectNear(theExpected.Eye, theActual.Eye, theTol, "eye");
    expectNear(theExpected.Center, theActual.Center, theTol, "centre");
    expectNear(theExpected.Up, theActual.Up, theTol, "up");
    EXPECT_NEAR(theExpected.Scale, theActual.Scale, theTol * theExpected.Scale);
  }

} // namespace NavigationGlFixture
