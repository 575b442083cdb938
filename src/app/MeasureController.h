#ifndef VMX_APP_MEASURECONTROLLER_H
#define VMX_APP_MEASURECONTROLLER_H

#include <AIS_InteractiveObject.hxx>
#include <AIS_Point.hxx>
#include <NCollection_Sequence.hxx>
#include <PrsDim_Dimension.hxx>
#include <SelectMgr_EntityOwner.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Pln.hxx>
#include <gp_Pnt.hxx>

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>

class Corvisto;

//! Measuring by clicks in the view: the distance between two points, the
//! length of an edge or the perimeter of a face, angles between faces, edges
//! or three vertices, and radii of circles, cylinders or the curvature at the
//! clicked point. Each result comes back as text and, for most, is drawn as
//! a red dimension on top of the model (only the newest one is red).
//!
//! Threads: the invokables run on the GUI thread and take the controller
//! mutex; the hover steps run on the render thread inside the render hook,
//! which holds the same mutex. The object has no lock of its own.
class MeasureController : public QObject
{
  Q_OBJECT
  Q_PROPERTY(bool isActive READ isActive WRITE setActive)
public:
  enum MeasureType
  {
    MeasureType_Distance = 0, //!< distance between two picked points
    MeasureType_Length = 1,   //!< length of an edge or perimeter of a face
    MeasureType_Angle = 2,    //!< angle between two shapes, or at the middle one of three vertices
    MeasureType_Radius = 3,   //!< radius of a circle or cylinder, or curvature radius at the pick
    MeasureType_NB = 4        //!< nothing is selectable and nothing is measured
  };
  Q_ENUM(MeasureType)

  //! theController is the parent and the viewer measured in.
  explicit MeasureController(Corvisto* theController);

  //! Releases the markers without touching the context: the controller's
  //! viewer is gone by then.
  ~MeasureController() override;

  bool isActive() const { return myIsActive.load(); }
  //! Sets the flag only.
  void setActive(bool theIsActive) { myIsActive.store(theIsActive); }

  //! Starts (or restarts) measuring of a type; shown dimensions stay.
  Q_INVOKABLE void initMeasure(MeasureController::MeasureType theMode);
  //! Ends measuring: every dimension and marker goes, the normal picking of
  //! parts comes back.
  Q_INVOKABLE void stopMeasure();
  //! Removes every dimension and marker from the view.
  Q_INVOKABLE void removeDimensions();
  //! Takes the shape under the cursor as the next pick and returns the
  //! result text, or an empty text while the measurement needs more picks.
  //! Nothing under the cursor clears everything and restarts the type.
  Q_INVOKABLE QString selectToMeasure(MeasureController::MeasureType theMode);

  //! Render thread, controller mutex held: in distance mode shows a marker
  //! at the point under the cursor; true when one is shown (the cursor is
  //! then hidden).
  bool updateHoverPoint();
  //! Render thread, controller mutex held: removes the hover marker; false.
  bool removeHoverPoint();

  //! Any integer as a type: values outside 0 to 4 are MeasureType_NB.
  static MeasureType TypeOf(int theValue);

  //! The plane through theP1 whose normal is (theP2 - theP1) x Z, or x X
  //! when the two points lie on a vertical: dimensions stand upright.
  //! Throws for equal points.
  static gp_Pln makeMeasurePlane(const gp_Pnt& theP1, const gp_Pnt& theP2);
  //! |degrees| folded so that parallel and anti-parallel both read 0, with
  //! the degree sign.
  static QString formatAngle(double theDegrees);
  //! The parameter of the edge's end at thePnt: the first when it lies
  //! there, else the last.
  static double edgeParameterAt(const gp_Pnt& thePnt, const TopoDS_Edge& theEdge);
  //! The face parameters of the face's vertex at thePnt; false when no
  //! vertex of the face lies there.
  static bool faceParametersAt(const gp_Pnt& thePnt, const TopoDS_Face& theFace, double& theU, double& theV);
  //! The shape an owner stands for: a part, or a sub-shape of a part placed
  //! where it is shown; null for other owners.
  static TopoDS_Shape OwnerShape(const opencascade::handle<SelectMgr_EntityOwner>& theOwner);

public: //! @name state, for the controller and tests (controller mutex)
  const QList<TopoDS_Shape>& PickedShapes() const { return myPicked; }
  const NCollection_Sequence<opencascade::handle<PrsDim_Dimension>>& Dimensions() const { return myDimensions; }
  const NCollection_Sequence<opencascade::handle<AIS_Point>>& Points() const { return myPoints; }
  const opencascade::handle<AIS_Point>& FirstPointMarker() const { return myFirstPoint; }
  const opencascade::handle<AIS_Point>& HoverMarker() const { return myHoverPoint; }
  const opencascade::handle<AIS_InteractiveObject>& Highlight() const { return myHighlight; }

private:
  //! What one pick produced.
  struct Outcome
  {
    QString text;
    opencascade::handle<PrsDim_Dimension> dimension;
    opencascade::handle<AIS_InteractiveObject> highlight;
  };

  //! selectToMeasure() under the lock; faults propagate to the caller.
  QString selectLocked(MeasureType theType);
  //! The picks after the first: by the number of picks before this one.
  void pickFirst(MeasureType theType, const TopoDS_Shape& theShape,
                 const opencascade::handle<SelectMgr_EntityOwner>& theOwner, Outcome& theOut);
  void pickSecond(MeasureType theType, const TopoDS_Shape& theShape, Outcome& theOut);
  //! The end of a pick: modes, highlight and dimension shown, view invalidated.
  void finishPick(MeasureType theType, Outcome& theOut);

  //! Modes of the shape presentations for the number of picks and the type.
  void updateSelectionModes(int theStep, MeasureType theType);
  //! Only shape presentations change modes: the section plane and screen
  //! markers keep theirs. theModes empty: nothing selectable.
  void setShapeModes(const QList<int>& theModes);
  //! The point under the cursor; false when nothing with a shape is there.
  bool detectedPoint(gp_Pnt& thePnt);
  //! Moves or makes the hover marker at the detected point; false (and no
  //! marker) when nothing is there.
  bool showHoverPoint();
  //! Removes an object from the context (no viewer update) and releases it.
  template <typename T> void dropObject(opencascade::handle<T>& theObject);
  //! Marks the view for a redraw; from the GUI thread a frame is requested too.
  void invalidate(bool theToRequestFrame);

  //! Results of the types (MeasureController_Compute.cpp); theOut untouched
  //! when nothing can be measured.
  void measureLength(const TopoDS_Shape& theShape, Outcome& theOut) const;
  void measureRadius(const TopoDS_Shape& theShape, const opencascade::handle<SelectMgr_EntityOwner>& theOwner,
                     Outcome& theOut);
  void measureAngle(const TopoDS_Shape& theFirst, const TopoDS_Shape& theSecond, Outcome& theOut) const;
  void measureVertexAngle(Outcome& theOut) const;
  void measureDistance(Outcome& theOut);
  //! Curvature radius at the picked point of a curved face or edge.
  void measureCurvature(const TopoDS_Shape& theShape, const gp_Pnt& thePicked, Outcome& theOut) const;
  //! Angle of curves or surfaces at their one contact point.
  void measureContactAngle(const TopoDS_Shape& theFirst, const TopoDS_Shape& theSecond, Outcome& theOut) const;

  //! "N/A" in the user's language.
  static QString notAvailable();
  //! The shortest distance between two shapes and its first pair of points;
  //! false when none was found.
  static bool shapeDistance(const TopoDS_Shape& theFirst, const TopoDS_Shape& theSecond, double& theDistance,
                            gp_Pnt& theOnFirst, gp_Pnt& theOnSecond);

  //! Distances, radii and curvatures at or below it measure nothing.
  static constexpr double THE_TOLERANCE = 1.0e-7;
  //! Radians to degrees.
  static constexpr double THE_DEGREES = 57.29577951308232;

private:
  Corvisto* myController;       //!< parent; its view, context and mutex are used directly
  QList<TopoDS_Shape> myPicked; //!< picks of the measurement in progress (controller mutex)
  //! Every dimension shown since the last removal, oldest first (controller mutex).
  NCollection_Sequence<opencascade::handle<PrsDim_Dimension>> myDimensions;
  //! End-point markers of finished distances (controller mutex).
  NCollection_Sequence<opencascade::handle<AIS_Point>> myPoints;
  opencascade::handle<AIS_Point> myFirstPoint;            //!< first point of a distance in progress (controller mutex)
  opencascade::handle<AIS_Point> myHoverPoint;            //!< follows the cursor in distance mode (controller mutex)
  opencascade::handle<AIS_InteractiveObject> myHighlight; //!< edge or face last measured (controller mutex)
  std::atomic<bool> myIsActive{false}; //!< atomic; QML writes it unlocked, the rest under the controller mutex
  bool myIsDistanceMode = false;       //!< GUI thread writes, render thread reads; controller mutex
};

#endif
