// SPDX-License-Identifier: GPL-2.0-or-later
// The message a failed run shows.
#include "ui/run/RunError.h"

#include "core/base/Text.h"
#include "core/vcf/VcfImport.h"
#include "ui/base/Ansi.h"
#include "ui/base/Application.h"
#include "ui/base/Dialogs.h"

#include <new>

namespace quillmar {

// Chooses the text a failed run shows by the exception's dynamic type, unwrapping a stored
// exception first if need be, and hands such text to the error box.
std::string RunErrorMessage(const std::exception& failure) {
    if (const auto* file = dynamic_cast<const VcfFileError*>(&failure))
        return file->Whole();
    if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr)
        return "Out of memory";
    return failure.what();
}

std::string RunErrorMessage(const std::exception_ptr& failure) {
    try {
        // Rethrowing is the only way to the stored object; a null pointer here is undefined
        // behaviour.
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        // Caught by reference, so the dynamic type survives for the casts in the other overload.
        return RunErrorMessage(e);
    } catch (...) {
        return "Unknown error";
    }
}

void ShowRunError(Dialogs& dialogs, const std::string& message) {
    dialogs.Error(ApplicationTitle(), FromAnsi(WithFullStop(message)));
}

} // namespace quillmar
