// The prompt family's classes in the content server's class table.
#include "QRVContentServer/ObjectShellRegistry.h"
#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVPrompt/QRVPrompt.h"
#include "QRVPrompt/QRVPromptAnswer.h"
#include "QRVPrompt/QRVPromptAnswers.h"
#include "QRVPrompt/QRVResolution.h"

namespace {

const CQRVShellTable::CRegistration kClasses[] = {
    {QrvTypePrompt, &CQRVShellTable::CreateShell<CQRVPrompt>, false},
    {QrvTypeResolution, &CQRVShellTable::CreateShell<CQRVResolution>, false},
    {QrvTypePromptAnswer, &CQRVShellTable::CreateShell<CQRVPromptAnswer>, false},
    {QrvTypePromptAnswers, &CQRVShellTable::CreateShell<CQRVPromptAnswers>, false},
};

}  // namespace
