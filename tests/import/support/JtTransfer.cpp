#include "import/support/JtTransfer.h"

#include "import/support/ImportTestSupport.h"
#include "import/support/JtFakes.h"

#include <BRep_Tool.hxx>
#include <TopoDS.hxx>

using namespace JtFakes;

namespace JtTransfer
{
  Handle(MeshData_Data) meshOf(const TopoDS_Shape& theFace)
  {
    TopLoc_Location aLoc;
    return Handle(MeshData_Data)::DownCast(BRep_Tool::Triangulation(TopoDS::Face(theFace), aLoc));
  }

  Transfer transfer(const Handle(JtModel)& theModel, const std::function<void(JtReaderContext&)>& theSetup,
                    const Handle(Message_ProgressIndicator)& theProgress)
  {
    Transfer aResult;
    const ScopedSource aSource(new FakeSource(theModel));
    aResult.Doc = ImportTest::NewDocument();
    aResult.Context.reset(new JtReaderContext());
    if (theSetup)
    {
      theSetup(*aResult.Context);
    }
    const Message_ProgressRange aRange = theProgress.IsNull() ? Message_ProgressRange() : theProgress->Start();
    aResult.Ok = aResult.Context->Perform(aResult.Doc->Document(), "model.jt", aRange);
    return aResult;
  }
} // namespace JtTransfer
