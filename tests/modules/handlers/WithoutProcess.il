// A handler whose implementation of IMessageHandler.Process is a method named "Handle": the class
// has no method named "Process" of its own, which C# cannot express.
.assembly extern mscorlib { .publickeytoken = (B7 7A 5C 56 19 34 E0 89) .ver 4:0:0:0 }
.assembly extern ShellApi { }
.assembly handlers_il { }
.module handlers_il.dll

.class public auto ansi beforefieldinit handlers.WithoutProcess extends [ShellApi]IMessageHandler
{
  .field public int32 calls

  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0
    call instance void [ShellApi]IMessageHandler::.ctor()
    ret
  }

  .method public hidebysig virtual instance bool Handle(object req, object payload) cil managed
  {
    .override [ShellApi]IMessageHandler::Process
    ldarg.0
    ldarg.0
    ldfld int32 handlers.WithoutProcess::calls
    ldc.i4.1
    add
    stfld int32 handlers.WithoutProcess::calls
    ldc.i4.1
    ret
  }
}
