/*
 * Fetches the signed-in student's own profile from the server, after checking the session found
 * through the given widget; without an authenticated one it throws the caller's text and sends no
 * request.
 */
#include "features/students/presentation/utils/signed_in_student.h"

#include "features/auth/presentation/state/auth_bloc.h"
#include "features/students/data/datasources/students_remote_datasource.h"

#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/state/scope.h"

namespace SignedInStudent {

QCoro::Task<StudentModel> profile(QWidget* screen, QString notSignedIn) {
    // The widget is used before the wait and not after it.
    auto* auth = Scope::of<AuthBloc>(screen);
    if (!auth || auth->sessionKind() != SessionView::Kind::authenticated) throw ApiException(notSignedIn);
    const StudentsRemoteDataSource source{ApiClient()};
    co_return co_await source.getCurrentStudentProfile();
}

}  // namespace SignedInStudent
