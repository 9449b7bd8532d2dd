<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>AboutDialog</name>
    <message>
        <source>Version %1</source>
        <translation>Versión %1</translation>
    </message>
    <message>
        <source>Caution: US Federal law restricts this device to sale by or on the order of a physician or clinician.</source>
        <translation>Precaución: la ley federal de EE. UU. restringe la venta de este dispositivo a médicos o profesionales clínicos, o por orden de estos.</translation>
    </message>
    <message>
        <source>Manufacturer</source>
        <translation>Fabricante</translation>
    </message>
    <message>
        <source>Date of
manufacture</source>
        <translation>Fecha de
fabricación</translation>
    </message>
    <message>
        <source>Consult
instruction
for use</source>
        <translation>Consulte las
instrucciones
de uso</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
</context>
<context>
    <name>AuthenticationDialog</name>
    <message>
        <source>Authentication Required</source>
        <translation>Autenticación requerida</translation>
    </message>
    <message>
        <source>The server %1 requires a username and password.</source>
        <translation>El servidor %1 requiere un nombre de usuario y una contraseña.</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>Nombre de usuario:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Contraseña:</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>Iniciar sesión</translation>
    </message>
</context>
<context>
    <name>AuthorizationWidget</name>
    <message>
        <source>Please log in with your myVANTOREL account</source>
        <translation>Inicie sesión con su cuenta de myVANTOREL</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Nombre de usuario</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Contraseña</translation>
    </message>
    <message>
        <source>Forgot your password?</source>
        <translation>¿Ha olvidado su contraseña?</translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>Iniciar sesión</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Authorizing...</source>
        <translation>Autorizando...</translation>
    </message>
</context>
<context>
    <name>ChangeImplantDialog</name>
    <message>
        <source>Change Implant</source>
        <translation>Cambiar implante</translation>
    </message>
    <message>
        <source>Product line:</source>
        <translation>Línea de productos:</translation>
    </message>
    <message>
        <source>Implant model</source>
        <translation>Modelo de implante</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Información</translation>
    </message>
    <message>
        <source>When you replace an implant, the VANTOREL Guide design will be deleted because it will no longer fit your planning.</source>
        <translation>Si sustituye un implante, el diseño de la VANTOREL Guide se eliminará porque ya no se ajustará a su planificación.</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Cargando...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Change implant</source>
        <translation>Cambiar implante</translation>
    </message>
</context>
<context>
    <name>Core::PathProvider</name>
    <message>
        <source>The folder %1 belongs to another user.</source>
        <translation>La carpeta %1 pertenece a otro usuario.</translation>
    </message>
    <message>
        <source>%1 is not a folder.</source>
        <translation>%1 no es una carpeta.</translation>
    </message>
    <message>
        <source>The folder %1 cannot be used: %2.</source>
        <translation>La carpeta %1 no se puede usar: %2.</translation>
    </message>
    <message>
        <source>The folder %1 is a symbolic link of another user.</source>
        <translation>La carpeta %1 es un enlace simbólico de otro usuario.</translation>
    </message>
    <message>
        <source>The folder %1 is a symbolic link to a folder of another user.</source>
        <translation>La carpeta %1 es un enlace simbólico a una carpeta de otro usuario.</translation>
    </message>
    <message>
        <source>The folder %1 belongs to the user %2.</source>
        <translation>La carpeta %1 pertenece al usuario %2.</translation>
    </message>
</context>
<context>
    <name>Core::SingleInstanceController</name>
    <message>
        <source>No runtime folder is set (the variable XDG_RUNTIME_DIR is empty).</source>
        <translation>No hay ninguna carpeta de tiempo de ejecución definida (la variable XDG_RUNTIME_DIR está vacía).</translation>
    </message>
    <message>
        <source>The folder %1 does not exist.</source>
        <translation>La carpeta %1 no existe.</translation>
    </message>
    <message>
        <source>Other users may reach the folder %1: its mode is %2.</source>
        <translation>Otros usuarios pueden acceder a la carpeta %1: su modo es %2.</translation>
    </message>
    <message>
        <source>The folder %1 has the mode %2 instead of 0700.</source>
        <translation>La carpeta %1 tiene el modo %2 en lugar de 0700.</translation>
    </message>
    <message>
        <source>The folder %1 lies too deep: the channel&apos;s path in it would be longer than the system allows.</source>
        <translation>La carpeta %1 está demasiado anidada: la ruta del canal en ella superaría la longitud que admite el sistema.</translation>
    </message>
    <message>
        <source>The channel could not be opened in the folder %1.</source>
        <translation>No se pudo abrir el canal en la carpeta %1.</translation>
    </message>
    <message>
        <source>The runtime folder %1 is not an absolute path (the variable XDG_RUNTIME_DIR), so it is not used.</source>
        <translation>La carpeta de tiempo de ejecución %1 no es una ruta absoluta (la variable XDG_RUNTIME_DIR), por lo que no se usa.</translation>
    </message>
</context>
<context>
    <name>EditorApp</name>
    <message>
        <source>The running %1 did not answer, so this request was not handed to it.

It may be busy: wait a moment and try again. If it does not respond at all, close it and start %1 again.</source>
        <translation>El %1 en ejecución no respondió, por lo que esta solicitud no se le entregó.

Puede que esté ocupado: espere un momento e inténtelo de nuevo. Si no responde en absoluto, ciérrelo e inicie %1 de nuevo.</translation>
    </message>
    <message>
        <source>The arguments are too long to hand to the running %1.</source>
        <translation>Los argumentos son demasiado largos para entregarlos al %1 en ejecución.</translation>
    </message>
    <message>
        <source>%1 cannot start</source>
        <translation>%1 no puede iniciarse</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>%1 cannot start: it cannot keep its files in folders of its own.</source>
        <translation>%1 no puede iniciarse: no puede guardar sus archivos en carpetas propias.</translation>
    </message>
    <message>
        <source>%1 does not use a folder that another user made, nor a link that another user made or that leads to another user&apos;s folder: that user could read what %1 keeps there, or replace it.</source>
        <translation>%1 no usa ninguna carpeta creada por otro usuario, ni ningún enlace creado por otro usuario o que lleve a la carpeta de otro usuario: ese usuario podría leer lo que %1 guarda allí o sustituirlo.</translation>
    </message>
    <message>
        <source>Remove or rename each entry named above, for example by adding &quot;.old&quot; to its name, then start %1 again: it makes its folders anew, for you alone.</source>
        <translation>Elimine o cambie el nombre de cada entrada indicada arriba, por ejemplo añadiendo «.old» a su nombre, y después inicie %1 de nuevo: creará sus carpetas de nuevo, solo para usted.</translation>
    </message>
    <message>
        <source>%1 cannot start: its log cannot be written: %2.

Check that you may write to your data folder and that it has room, then start %1 again.</source>
        <translation>%1 no puede iniciarse: no se puede escribir su registro: %2.

Compruebe que puede escribir en su carpeta de datos y que tiene espacio; después, inicie %1 de nuevo.</translation>
    </message>
    <message>
        <source>%1 was started by another user than the one these folders belong to, with that user&apos;s home, as sudo -E or su without &quot;-&quot; do. It makes nothing there, since that user could not use it afterwards. Start %1 as the user named above.</source>
        <translation>%1 ha sido iniciado por un usuario distinto de aquel al que pertenecen estas carpetas, con la carpeta personal de ese usuario, como hacen sudo -E o su sin «-». No crea nada allí, ya que ese usuario no podría usarlo después. Inicie %1 como el usuario indicado arriba.</translation>
    </message>
    <message>
        <source>%1 cannot start: it found no folder of your own for the channel through which a running %1 takes the requests of a second start:

%2</source>
        <translation>%1 no puede iniciarse: no se encontró ninguna carpeta exclusivamente suya para el canal a través del cual un %1 en ejecución recibe las solicitudes de un segundo inicio:

%2</translation>
    </message>
    <message>
        <source>Give a folder that is open to others or has another mode than 0700 the mode 0700 (in a terminal: chmod 700 and the folder).</source>
        <translation>Asigne el modo 0700 a una carpeta abierta a otros o con un modo distinto de 0700 (en un terminal: chmod 700 y la carpeta).</translation>
    </message>
    <message>
        <source>Remove or rename what another user made and what stands in a folder&apos;s place.</source>
        <translation>Elimine o cambie el nombre de lo que haya creado otro usuario y de lo que ocupe el lugar de una carpeta.</translation>
    </message>
    <message>
        <source>Make each folder named above that does not exist.</source>
        <translation>Cree cada carpeta indicada arriba que no exista.</translation>
    </message>
    <message>
        <source>Then start %1 again.</source>
        <translation>Después, inicie %1 de nuevo.</translation>
    </message>
</context>
<context>
    <name>ImplantCatalog::ChangeImplantController</name>
    <message>
        <source>Loading implants...</source>
        <translation>Cargando implantes...</translation>
    </message>
    <message>
        <source>Loading implant model...</source>
        <translation>Cargando modelo de implante...</translation>
    </message>
    <message>
        <source>No Implants library service is configured, so no connection was attempted.</source>
        <translation>No hay ningún servicio de biblioteca de implantes configurado, por lo que no se intentó ninguna conexión.</translation>
    </message>
</context>
<context>
    <name>ImplantTile</name>
    <message>
        <source>no preview</source>
        <translation>sin vista previa</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>&lt;html&gt;&lt;body&gt;Approve and upload changes in planning to myVANTOREL&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;body&gt;Aprobar los cambios de la planificación y subirlos a myVANTOREL&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Approve &amp;&amp; Upload</source>
        <translation>Aprobar &amp;&amp; subir</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;body&gt;Revert ALL local changes in planning and open version from myVANTOREL&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;body&gt;Descartar TODOS los cambios locales de la planificación y abrir la versión de myVANTOREL&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Revert Changes</source>
        <translation>Descartar cambios</translation>
    </message>
    <message>
        <source>Save locally for later review</source>
        <translation>Guardar localmente para revisarla más tarde</translation>
    </message>
    <message>
        <source>Save Locally</source>
        <translation>Guardar localmente</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Deshacer</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rehacer</translation>
    </message>
    <message>
        <source>Change view layout</source>
        <translation>Cambiar la disposición de las vistas</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Vista</translation>
    </message>
    <message>
        <source>Select tool</source>
        <translation>Herramienta de selección</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Seleccionar</translation>
    </message>
    <message>
        <source>Zoom tool</source>
        <translation>Herramienta de zoom</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Pan tool</source>
        <translation>Herramienta de desplazamiento</translation>
    </message>
    <message>
        <source>Pan</source>
        <translation>Desplazar</translation>
    </message>
    <message>
        <source>Rotate tool</source>
        <translation>Herramienta de rotación</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Rotar</translation>
    </message>
    <message>
        <source>Measure distance</source>
        <translation>Medir una distancia</translation>
    </message>
    <message>
        <source>Measure</source>
        <translation>Medir</translation>
    </message>
    <message>
        <source>User account</source>
        <translation>Cuenta de usuario</translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>Iniciar sesión</translation>
    </message>
    <message>
        <source>Show help information</source>
        <translation>Mostrar la ayuda</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>Welcome to VANTOREL Editor!</source>
        <translation>¡Bienvenido a VANTOREL Editor!</translation>
    </message>
    <message>
        <source>This is a desktop application to review, edit and approve a planning proposal prepared by our VANTOREL technicians.</source>
        <translation>Esta aplicación de escritorio permite revisar, editar y aprobar una propuesta de planificación preparada por nuestros técnicos de VANTOREL.</translation>
    </message>
    <message>
        <source>Go to the %1 website, choose the planning proposal you would like to review and it will be opened automatically in VANTOREL Editor.</source>
        <translation>Vaya al sitio web %1, elija la propuesta de planificación que desea revisar y se abrirá automáticamente en VANTOREL Editor.</translation>
    </message>
    <message>
        <source>Open %1</source>
        <translation>Abrir %1</translation>
    </message>
    <message>
        <source>Browse your computer to open a previously archived planning.</source>
        <translation>Busque en su equipo para abrir una planificación archivada anteriormente.</translation>
    </message>
    <message>
        <source>Open archived planning</source>
        <translation>Abrir planificación archivada</translation>
    </message>
    <message>
        <source>Continue planning review for order &lt;font color=&quot;#233f7a&quot;&gt;%1&lt;/font&gt;</source>
        <translation>Continuar la revisión de la planificación del pedido &lt;font color=&quot;#233f7a&quot;&gt;%1&lt;/font&gt;</translation>
    </message>
    <message>
        <source>Open recent planning</source>
        <translation>Abrir planificación reciente</translation>
    </message>
    <message>
        <source>* Planning saved with your local changes.</source>
        <translation>* Planificación guardada con sus cambios locales.</translation>
    </message>
    <message>
        <source>Opening the planning...</source>
        <translation>Abriendo la planificación...</translation>
    </message>
    <message>
        <source>Loading objects...</source>
        <translation>Cargando objetos...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Switch to view preset Implants</source>
        <translation>Cambiar a la vista predefinida «Implantes»</translation>
    </message>
    <message>
        <source>Implants</source>
        <translation>Implantes</translation>
    </message>
    <message>
        <source>Switch to view preset Esthetics</source>
        <translation>Cambiar a la vista predefinida «Estética»</translation>
    </message>
    <message>
        <source>Esthetics</source>
        <translation>Estética</translation>
    </message>
    <message>
        <source>Switch to view preset VANTOREL Guide</source>
        <translation>Cambiar a la vista predefinida «VANTOREL Guide»</translation>
    </message>
    <message>
        <source>VANTOREL Guide</source>
        <translation>VANTOREL Guide</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Switch to 3D view clipped by axial slice&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Cambiar a la vista 3D recortada por el corte axial&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Axial</source>
        <translation>Axial</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Switch to 3D view clipped by cross-sectional slice&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Cambiar a la vista 3D recortada por el corte transversal&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Cross-sectional</source>
        <translation>Transversal</translation>
    </message>
    <message>
        <source>Brightness Tool</source>
        <translation>Brillo</translation>
    </message>
    <message>
        <source>Contrast Tool</source>
        <translation>Contraste</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Instructions for Use</source>
        <translation>Instrucciones de uso</translation>
    </message>
    <message>
        <source>Contact Technical Support</source>
        <translation>Contactar con el soporte técnico</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>3D + Cross-sectional</source>
        <translation>3D + Transversal</translation>
    </message>
    <message>
        <source>3D + Axial</source>
        <translation>3D + Axial</translation>
    </message>
    <message>
        <source>Axial + Cross-sectional</source>
        <translation>Axial + Transversal</translation>
    </message>
    <message>
        <source>3D model</source>
        <translation>Modelo 3D</translation>
    </message>
    <message>
        <source>Panoramic</source>
        <translation>Panorámica</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Salir</translation>
    </message>
</context>
<context>
    <name>MeasureTools::Measurement2dCreationTool</name>
    <message>
        <source>adding measurement &quot;%1&quot;</source>
        <translation>añadir la medición «%1»</translation>
    </message>
</context>
<context>
    <name>MeasureTools::Measurement3dCreationTool</name>
    <message>
        <source>adding measurement &quot;%1&quot;</source>
        <translation>añadir la medición «%1»</translation>
    </message>
</context>
<context>
    <name>Network::ChunkedUploadRequestHandler</name>
    <message>
        <source>No device to upload</source>
        <translation>No hay ninguna fuente de datos para subir</translation>
    </message>
</context>
<context>
    <name>Network::FileRequestHandler</name>
    <message>
        <source>Cannot %1 the local file &quot;%2&quot;: %3</source>
        <translation>No se puede realizar «%1» en el archivo local «%2»: %3</translation>
    </message>
    <message>
        <source>it is a symbolic link</source>
        <translation>es un enlace simbólico</translation>
    </message>
    <message>
        <source>it belongs to another user</source>
        <translation>pertenece a otro usuario</translation>
    </message>
</context>
<context>
    <name>Network::RequestHandler</name>
    <message>
        <source>A request of this handler is already running</source>
        <translation>Ya hay una solicitud de este gestor en curso</translation>
    </message>
    <message>
        <source>Operation canceled</source>
        <translation>Operación cancelada</translation>
    </message>
    <message>
        <source>Only https may be used for host &quot;%1&quot;</source>
        <translation>Para el host «%1» solo se permite https</translation>
    </message>
    <message>
        <source>Unknown request method</source>
        <translation>Método de solicitud desconocido</translation>
    </message>
    <message>
        <source>The reply&apos;s content type &quot;%1&quot; is not &quot;%2&quot;</source>
        <translation>El tipo de contenido «%1» de la respuesta no es «%2»</translation>
    </message>
    <message>
        <source>The reply redirects to &quot;%1&quot;, and this request follows no redirects</source>
        <translation>La respuesta redirige a «%1», pero esta solicitud no sigue redirecciones</translation>
    </message>
    <message>
        <source>The reply redirects to an invalid address</source>
        <translation>La respuesta redirige a una dirección no válida</translation>
    </message>
    <message>
        <source>Too many redirects</source>
        <translation>Demasiadas redirecciones</translation>
    </message>
    <message>
        <source>The redirect to host &quot;%1&quot; over &quot;%2&quot; is not allowed</source>
        <translation>No se permite la redirección al host «%1» mediante «%2»</translation>
    </message>
    <message>
        <source>The reply redirects to &quot;%1&quot;, where the request&apos;s body cannot be sent again</source>
        <translation>La respuesta redirige a «%1», adonde no se puede volver a enviar el cuerpo de la solicitud</translation>
    </message>
    <message>
        <source>Cannot take the reply</source>
        <translation>No se puede tomar la respuesta</translation>
    </message>
    <message>
        <source>The reply is a redirect (HTTP %1) that was not followed</source>
        <translation>La respuesta es una redirección (HTTP %1) que no se ha seguido</translation>
    </message>
    <message>
        <source>The transfer timed out: no data for %1 s</source>
        <translation>Se agotó el tiempo de la transferencia: sin datos durante %1 s</translation>
    </message>
    <message>
        <source>Cannot end the request</source>
        <translation>No se puede finalizar la solicitud</translation>
    </message>
</context>
<context>
    <name>NotificationWidget</name>
    <message>
        <source>Backgound operation...</source>
        <translation>Operación en segundo plano...</translation>
    </message>
</context>
<context>
    <name>OrderApprovedDialog</name>
    <message>
        <source>The planning has been successfully approved.</source>
        <translation>La planificación se ha aprobado correctamente.</translation>
    </message>
    <message>
        <source>  Go to myVANTOREL  </source>
        <translation>  Ir a myVANTOREL  </translation>
    </message>
    <message>
        <source>You will receive an e-mail about the status of your order.</source>
        <translation>Recibirá un correo electrónico sobre el estado de su pedido.</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>Ordering::OrdersManager</name>
    <message>
        <source>Retrieving information about the planning...</source>
        <translation>Obteniendo información sobre la planificación...</translation>
    </message>
    <message>
        <source>Downloading the planning...</source>
        <translation>Descargando la planificación...</translation>
    </message>
    <message>
        <source>Uploading the planning...</source>
        <translation>Subiendo la planificación...</translation>
    </message>
    <message>
        <source>Approving the planning...</source>
        <translation>Aprobando la planificación...</translation>
    </message>
    <message>
        <source>Synchronizing data with the server...</source>
        <translation>Sincronizando datos con el servidor...</translation>
    </message>
</context>
<context>
    <name>ProductInformation</name>
    <message>
        <source>The instructions for use are available in electronic form at &lt;a href=&apos;https://www.example.com/ifu&apos;&gt;www.example.com/ifu&lt;/a&gt;.</source>
        <translation>Las instrucciones de uso están disponibles en formato electrónico en &lt;a href=&apos;https://www.example.com/ifu&apos;&gt;www.example.com/ifu&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Copyright Vantorel Software. All rights reserved.</source>
        <translation>Copyright Vantorel Software. Todos los derechos reservados.</translation>
    </message>
    <message>
        <source>A guided treatment needs the surgical instruments that match the planned implants and the guide: drills, drill stops and the implant drivers of each implant system.</source>
        <translation>Un tratamiento guiado requiere el instrumental quirúrgico adecuado para los implantes planificados y la guía: fresas, topes de fresado y los insertores de implantes de cada sistema de implantes.</translation>
    </message>
    <message>
        <source>Please go to myVANTOREL to choose the instruments for this case.</source>
        <translation>Vaya a myVANTOREL para elegir el instrumental de este caso.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Restart Now</source>
        <translation>Reiniciar ahora</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Cerrar sesión</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Cuenta</translation>
    </message>
    <message>
        <source>Please enter your username and password.</source>
        <translation>Introduzca su nombre de usuario y su contraseña.</translation>
    </message>
    <message>
        <source>There is no connection to the server. Please check your internet connection and try again.</source>
        <translation>No hay conexión con el servidor. Compruebe su conexión a Internet e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>Authorization rejected by the server. Please try again later.</source>
        <translation>El servidor ha rechazado la autorización. Inténtelo de nuevo más tarde.</translation>
    </message>
    <message>
        <source>The username or password is incorrect. Please try again.</source>
        <translation>El nombre de usuario o la contraseña no son correctos. Inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>change &quot;%1&quot;</source>
        <translation>cambiar «%1»</translation>
    </message>
    <message>
        <source>delete item</source>
        <translation>eliminar elemento</translation>
    </message>
    <message>
        <source>delete measurement &quot;%1&quot;</source>
        <translation>eliminar la medición «%1»</translation>
    </message>
    <message>
        <source>delete implant &quot;%1&quot;</source>
        <translation>eliminar el implante «%1»</translation>
    </message>
    <message>
        <source>delete &quot;%1&quot;</source>
        <translation>eliminar «%1»</translation>
    </message>
    <message>
        <source>delete VANTOREL Guide &quot;%1&quot;</source>
        <translation>eliminar la VANTOREL Guide «%1»</translation>
    </message>
    <message>
        <source>add item</source>
        <translation>añadir elemento</translation>
    </message>
    <message>
        <source>add &quot;%1&quot;</source>
        <translation>añadir «%1»</translation>
    </message>
    <message>
        <source>move measurement point of &quot;%1&quot;</source>
        <translation>mover un punto de la medición «%1»</translation>
    </message>
    <message>
        <source>set opacity for &quot;%1&quot;</source>
        <translation>ajustar la opacidad de «%1»</translation>
    </message>
    <message>
        <source>When adjusting the implants, the VANTOREL Guide design will be deleted because it will no longer fit your planning.&lt;br&gt;&lt;br&gt;Are you sure you want to continue?</source>
        <translation>Si ajusta los implantes, el diseño de la VANTOREL Guide se eliminará porque ya no se ajustará a su planificación.&lt;br&gt;&lt;br&gt;¿Seguro que desea continuar?</translation>
    </message>
    <message>
        <source>Continue editing</source>
        <translation>Continuar editando</translation>
    </message>
    <message>
        <source>transform &quot;%1&quot;</source>
        <translation>transformar «%1»</translation>
    </message>
    <message>
        <source>show &quot;%1&quot;</source>
        <translation>mostrar «%1»</translation>
    </message>
    <message>
        <source>hide &quot;%1&quot;</source>
        <translation>ocultar «%1»</translation>
    </message>
    <message>
        <source>add objects</source>
        <translation>añadir objetos</translation>
    </message>
    <message>
        <source>show objects</source>
        <translation>mostrar objetos</translation>
    </message>
    <message>
        <source>hide objects</source>
        <translation>ocultar objetos</translation>
    </message>
    <message>
        <source>Collisions</source>
        <translation>Colisiones</translation>
    </message>
    <message>
        <source>no collisions are present</source>
        <translation>no hay colisiones</translation>
    </message>
    <message>
        <source>Show or hide collisions</source>
        <translation>Mostrar u ocultar las colisiones</translation>
    </message>
    <message>
        <source>Collision</source>
        <translation>Colisión</translation>
    </message>
    <message>
        <source>%1 is too close to nerve</source>
        <translation>%1 está demasiado cerca del nervio</translation>
    </message>
    <message>
        <source>%1 is too close to %2</source>
        <translation>%1 está demasiado cerca de %2</translation>
    </message>
    <message>
        <source>&lt;b&gt;Restorative space&lt;/b&gt; are collided. Implant %1 and Implant %2</source>
        <translation>&lt;b&gt;Espacios protésicos&lt;/b&gt; en colisión: implante %1 e implante %2</translation>
    </message>
    <message>
        <source>&lt;b&gt;Restorative space&lt;/b&gt; are collided. Implant %1 and Fixation Screw %2</source>
        <translation>&lt;b&gt;Espacios protésicos&lt;/b&gt; en colisión: implante %1 y tornillo de fijación %2</translation>
    </message>
    <message>
        <source>&lt;b&gt;Restorative space&lt;/b&gt; are collided. Fixation Screw %1 and Implant %2</source>
        <translation>&lt;b&gt;Espacios protésicos&lt;/b&gt; en colisión: tornillo de fijación %1 e implante %2</translation>
    </message>
    <message>
        <source>&lt;b&gt;Restorative space&lt;/b&gt; are collided. Fixation Screw %1 and Fixation Screw %2</source>
        <translation>&lt;b&gt;Espacios protésicos&lt;/b&gt; en colisión: tornillo de fijación %1 y tornillo de fijación %2</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Selected implant is intended to use with VANTOREL Pilot Guide. Notice that the VANTOREL Guide price may change.&lt;br&gt;&lt;br&gt;Do you want to change to a VANTOREL Pilot Guide?</source>
        <translation>El implante seleccionado está pensado para usarse con la VANTOREL Pilot Guide. Tenga en cuenta que el precio de la VANTOREL Guide puede cambiar.&lt;br&gt;&lt;br&gt;¿Desea cambiar a una VANTOREL Pilot Guide?</translation>
    </message>
    <message>
        <source>Change implant</source>
        <translation>Cambiar implante</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot connect to the Implants library.&lt;br&gt;&lt;br&gt;Please check your internet connection or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor no puede conectarse a la biblioteca de implantes.&lt;br&gt;&lt;br&gt;Compruebe su conexión a Internet o &lt;a href=&apos;%1&apos;&gt;póngase&amp;nbsp;en&amp;nbsp;contacto&amp;nbsp;con&amp;nbsp;nuestro&amp;nbsp;equipo&amp;nbsp;de&amp;nbsp;soporte&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>The implant manufacturer no longer exists in the Implants library.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt; to change the implant.</source>
        <translation>El fabricante del implante ya no existe en la biblioteca de implantes.&lt;br&gt;&lt;br&gt;&lt;a href=&apos;%1&apos;&gt;Póngase&amp;nbsp;en&amp;nbsp;contacto&amp;nbsp;con&amp;nbsp;nuestro&amp;nbsp;equipo&amp;nbsp;de&amp;nbsp;soporte&lt;/a&gt; para cambiar el implante.</translation>
    </message>
    <message>
        <source>The implant product line no longer exists in the Implants library.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt; to change the implant.</source>
        <translation>La línea de productos del implante ya no existe en la biblioteca de implantes.&lt;br&gt;&lt;br&gt;&lt;a href=&apos;%1&apos;&gt;Póngase&amp;nbsp;en&amp;nbsp;contacto&amp;nbsp;con&amp;nbsp;nuestro&amp;nbsp;equipo&amp;nbsp;de&amp;nbsp;soporte&lt;/a&gt; para cambiar el implante.</translation>
    </message>
    <message>
        <source>This Implant cannot be used because there is no realistic representation in the Implants library.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt; to use the implant.</source>
        <translation>Este implante no se puede utilizar porque no hay una representación realista en la biblioteca de implantes.&lt;br&gt;&lt;br&gt;&lt;a href=&apos;%1&apos;&gt;Póngase&amp;nbsp;en&amp;nbsp;contacto&amp;nbsp;con&amp;nbsp;nuestro&amp;nbsp;equipo&amp;nbsp;de&amp;nbsp;soporte&lt;/a&gt; para utilizar el implante.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot change the implant.&lt;br&gt;&lt;br&gt;Please check your internet connection or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor no puede cambiar el implante.&lt;br&gt;&lt;br&gt;Compruebe su conexión a Internet o &lt;a href=&apos;%1&apos;&gt;póngase&amp;nbsp;en&amp;nbsp;contacto&amp;nbsp;con&amp;nbsp;nuestro&amp;nbsp;equipo&amp;nbsp;de&amp;nbsp;soporte&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot change the implant. The implant file contains invalid data.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor no puede cambiar el implante. El archivo del implante contiene datos no válidos.&lt;br&gt;&lt;br&gt;&lt;a href=&apos;%1&apos;&gt;Póngase&amp;nbsp;en&amp;nbsp;contacto&amp;nbsp;con&amp;nbsp;nuestro&amp;nbsp;equipo&amp;nbsp;de&amp;nbsp;soporte&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Updating the Implants library...</source>
        <translation>Actualizando la biblioteca de implantes...</translation>
    </message>
    <message>
        <source>The Implants library updating failed!</source>
        <translation>¡No se ha podido actualizar la biblioteca de implantes!</translation>
    </message>
    <message>
        <source>rotate &quot;%1&quot;</source>
        <translation>rotar «%1»</translation>
    </message>
    <message>
        <source>translate &quot;%1&quot;</source>
        <translation>desplazar «%1»</translation>
    </message>
    <message>
        <source>Reading the planning...</source>
        <translation>Leyendo la planificación...</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>Reintentar</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot open the planning. The server rejected the request.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor no puede abrir la planificación. El servidor ha rechazado la solicitud.&lt;br&gt;&lt;br&gt;&lt;a href=&apos;%1&apos;&gt;Póngase&amp;nbsp;en&amp;nbsp;contacto&amp;nbsp;con&amp;nbsp;nuestro&amp;nbsp;equipo&amp;nbsp;de&amp;nbsp;soporte&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot open the planning. An&amp;nbsp;internal&amp;nbsp;error&amp;nbsp;occurred.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor no puede abrir la planificación. Se&amp;nbsp;ha&amp;nbsp;producido&amp;nbsp;un&amp;nbsp;error&amp;nbsp;interno.&lt;br&gt;&lt;br&gt;&lt;a href=&apos;%1&apos;&gt;Póngase&amp;nbsp;en&amp;nbsp;contacto&amp;nbsp;con&amp;nbsp;nuestro&amp;nbsp;equipo&amp;nbsp;de&amp;nbsp;soporte&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot open the planning. The planning contains images with variable slice distance.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor no puede abrir la planificación. La planificación contiene imágenes con una distancia variable entre cortes.&lt;br&gt;&lt;br&gt;&lt;a href=&apos;%1&apos;&gt;Póngase&amp;nbsp;en&amp;nbsp;contacto&amp;nbsp;con&amp;nbsp;nuestro&amp;nbsp;equipo&amp;nbsp;de&amp;nbsp;soporte&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot open the planning. The planning contains invalid data.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor no puede abrir la planificación. La planificación contiene datos no válidos.&lt;br&gt;&lt;br&gt;&lt;a href=&apos;%1&apos;&gt;Póngase&amp;nbsp;en&amp;nbsp;contacto&amp;nbsp;con&amp;nbsp;nuestro&amp;nbsp;equipo&amp;nbsp;de&amp;nbsp;soporte&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot download the planning. The connection to the server was interrupted.&lt;br&gt;&lt;br&gt;Please check your internet connection and try again or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor no puede descargar la planificación. Se ha interrumpido la conexión con el servidor.&lt;br&gt;&lt;br&gt;Compruebe su conexión a Internet e inténtelo de nuevo o &lt;a href=&apos;%1&apos;&gt;póngase&amp;nbsp;en&amp;nbsp;contacto&amp;nbsp;con&amp;nbsp;nuestro&amp;nbsp;equipo&amp;nbsp;de&amp;nbsp;soporte&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot download the planning. The server rejected the request.&lt;br&gt;&lt;br&gt;Please try again later or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor no puede descargar la planificación. El servidor ha rechazado la solicitud.&lt;br&gt;&lt;br&gt;Inténtelo de nuevo más tarde o &lt;a href=&apos;%1&apos;&gt;póngase&amp;nbsp;en&amp;nbsp;contacto&amp;nbsp;con&amp;nbsp;nuestro&amp;nbsp;equipo&amp;nbsp;de&amp;nbsp;soporte&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot download the planning.&lt;br&gt;&lt;br&gt;Please check available space on your hard drive or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor no puede descargar la planificación.&lt;br&gt;&lt;br&gt;Compruebe el espacio disponible en su disco duro o &lt;a href=&apos;%1&apos;&gt;póngase&amp;nbsp;en&amp;nbsp;contacto&amp;nbsp;con&amp;nbsp;nuestro&amp;nbsp;equipo&amp;nbsp;de&amp;nbsp;soporte&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot download the planning. An internal error occurred.&lt;br&gt;&lt;br&gt;Please try again later or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor no puede descargar la planificación. Se ha producido un error interno.&lt;br&gt;&lt;br&gt;Inténtelo de nuevo más tarde o &lt;a href=&apos;%1&apos;&gt;póngase&amp;nbsp;en&amp;nbsp;contacto&amp;nbsp;con&amp;nbsp;nuestro&amp;nbsp;equipo&amp;nbsp;de&amp;nbsp;soporte&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>The planning has modifications on your computer.&lt;br&gt;&lt;br&gt;Do you want to cancel ALL your changes and open the planning proposal from our VANTOREL technician?</source>
        <translation>La planificación tiene modificaciones en su equipo.&lt;br&gt;&lt;br&gt;¿Desea descartar TODOS sus cambios y abrir la propuesta de planificación de nuestro técnico de VANTOREL?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sí</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot save changes to the planning locally on your computer.&lt;br&gt;&lt;br&gt;Please try again or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor no puede guardar los cambios de la planificación localmente en su equipo.&lt;br&gt;&lt;br&gt;Inténtelo de nuevo o &lt;a href=&apos;%1&apos;&gt;póngase&amp;nbsp;en&amp;nbsp;contacto&amp;nbsp;con&amp;nbsp;nuestro&amp;nbsp;equipo&amp;nbsp;de&amp;nbsp;soporte&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>The planning has been modified.&lt;br&gt;&lt;br&gt;Do you want to save your changes locally on your computer?</source>
        <translation>La planificación se ha modificado.&lt;br&gt;&lt;br&gt;¿Desea guardar los cambios localmente en su equipo?</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Don&apos;t save</source>
        <translation>No guardar</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot approve and upload the planning. The server is unavailable.&lt;br&gt;&lt;br&gt;Please check your internet connection and try again or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor no puede aprobar ni subir la planificación. El servidor no está disponible.&lt;br&gt;&lt;br&gt;Compruebe su conexión a Internet e inténtelo de nuevo o &lt;a href=&apos;%1&apos;&gt;póngase&amp;nbsp;en&amp;nbsp;contacto&amp;nbsp;con&amp;nbsp;nuestro&amp;nbsp;equipo&amp;nbsp;de&amp;nbsp;soporte&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot approve and upload the planning. The server rejected the request.&lt;br&gt;&lt;br&gt;Please try again later or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor no puede aprobar ni subir la planificación. El servidor ha rechazado la solicitud.&lt;br&gt;&lt;br&gt;Inténtelo de nuevo más tarde o &lt;a href=&apos;%1&apos;&gt;póngase&amp;nbsp;en&amp;nbsp;contacto&amp;nbsp;con&amp;nbsp;nuestro&amp;nbsp;equipo&amp;nbsp;de&amp;nbsp;soporte&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot approve and upload the planning. An internal error occurred in the application.&lt;br&gt;&lt;br&gt;Please try again or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor no puede aprobar ni subir la planificación. Se ha producido un error interno en la aplicación.&lt;br&gt;&lt;br&gt;Inténtelo de nuevo o &lt;a href=&apos;%1&apos;&gt;póngase&amp;nbsp;en&amp;nbsp;contacto&amp;nbsp;con&amp;nbsp;nuestro&amp;nbsp;equipo&amp;nbsp;de&amp;nbsp;soporte&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>The planning has already been approved.&lt;br&gt;&lt;br&gt;Please go to &lt;a href=&apos;%1&apos;&gt;myVANTOREL&lt;/a&gt; and check the status of your order.</source>
        <translation>La planificación ya se ha aprobado.&lt;br&gt;&lt;br&gt;Vaya a &lt;a href=&apos;%1&apos;&gt;myVANTOREL&lt;/a&gt; y compruebe el estado de su pedido.</translation>
    </message>
    <message>
        <source>You are going to approve the current planning.&lt;br&gt;&lt;br&gt;This action will send it to Guide Production and cannot be cancelled when approval process is finished.&lt;br&gt;&lt;br&gt;Do you want to continue?</source>
        <translation>Va a aprobar la planificación actual.&lt;br&gt;&lt;br&gt;Esta acción la enviará a producción de la guía y no se podrá cancelar una vez finalizado el proceso de aprobación.&lt;br&gt;&lt;br&gt;¿Desea continuar?</translation>
    </message>
    <message>
        <source>Approve</source>
        <translation>Aprobar</translation>
    </message>
    <message>
        <source>The approval is in progress.&lt;br&gt;If you close the application the upload will be canceled and the order will not be approved.&lt;br&gt;&lt;br&gt;Do you want to close the application?</source>
        <translation>La aprobación está en curso.&lt;br&gt;Si cierra la aplicación, la subida se cancelará y el pedido no se aprobará.&lt;br&gt;&lt;br&gt;¿Desea cerrar la aplicación?</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Opening the planning...</source>
        <translation>Abriendo la planificación...</translation>
    </message>
    <message>
        <source>Saving the planning...</source>
        <translation>Guardando la planificación...</translation>
    </message>
    <message>
        <source>The upload is in progress. The planning will be approved when upload is finished.</source>
        <translation>La subida está en curso. La planificación se aprobará cuando finalice la subida.</translation>
    </message>
    <message>
        <source>The planning contains invalid panoramic curve. Panoramic and Cross-sectional views will be disabled.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>La planificación contiene una curva panorámica no válida. Se desactivarán las vistas panorámica y transversal.&lt;br&gt;&lt;br&gt;&lt;a href=&apos;%1&apos;&gt;Póngase&amp;nbsp;en&amp;nbsp;contacto&amp;nbsp;con&amp;nbsp;nuestro&amp;nbsp;equipo&amp;nbsp;de&amp;nbsp;soporte&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Open Archived Planning</source>
        <translation>Abrir planificación archivada</translation>
    </message>
    <message>
        <source>VANTOREL files (*.%1)</source>
        <translation>Archivos VANTOREL (*.%1)</translation>
    </message>
    <message>
        <source>Implants</source>
        <translation>Implantes</translation>
    </message>
    <message>
        <source>no implants are present</source>
        <translation>no hay implantes</translation>
    </message>
    <message>
        <source>Show or hide implants and fixation screws</source>
        <translation>Mostrar u ocultar implantes y tornillos de fijación</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>Mediciones</translation>
    </message>
    <message>
        <source>no measurements are present</source>
        <translation>no hay mediciones</translation>
    </message>
    <message>
        <source>Show or hide measurements</source>
        <translation>Mostrar u ocultar las mediciones</translation>
    </message>
    <message>
        <source>You need to restart VANTOREL Editor before the language change will take effect.

Do you want to restart now?</source>
        <translation>Debe reiniciar VANTOREL Editor para que se aplique el cambio de idioma.

¿Desea reiniciar ahora?</translation>
    </message>
    <message>
        <source>An Error has occurred during translation change.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>Se ha producido un error al cambiar el idioma.&lt;br&gt;&lt;br&gt;&lt;a href=&apos;%1&apos;&gt;Póngase&amp;nbsp;en&amp;nbsp;contacto&amp;nbsp;con&amp;nbsp;nuestro&amp;nbsp;equipo&amp;nbsp;de&amp;nbsp;soporte&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot be launched. The graphics system does not support minimal requirements.&lt;br&gt;&lt;br&gt;Please update your video card drivers or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>No se puede iniciar VANTOREL Editor. El sistema gráfico no cumple los requisitos mínimos.&lt;br&gt;&lt;br&gt;Actualice los controladores de su tarjeta gráfica o &lt;a href=&apos;%1&apos;&gt;póngase&amp;nbsp;en&amp;nbsp;contacto&amp;nbsp;con&amp;nbsp;nuestro&amp;nbsp;equipo&amp;nbsp;de&amp;nbsp;soporte&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>VANTOREL Editor will be terminated. The graphics system does not support minimal requirements.&lt;br&gt;&lt;br&gt;Please update your video card drivers or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor se cerrará. El sistema gráfico no cumple los requisitos mínimos.&lt;br&gt;&lt;br&gt;Actualice los controladores de su tarjeta gráfica o &lt;a href=&apos;%1&apos;&gt;póngase&amp;nbsp;en&amp;nbsp;contacto&amp;nbsp;con&amp;nbsp;nuestro&amp;nbsp;equipo&amp;nbsp;de&amp;nbsp;soporte&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Archived Planning %1</source>
        <translation>Planificación archivada %1</translation>
    </message>
    <message>
        <source>The archived planning is opened in read only mode.</source>
        <translation>La planificación archivada se ha abierto en modo de solo lectura.</translation>
    </message>
    <message>
        <source>DEMO %1</source>
        <translation>DEMO %1</translation>
    </message>
    <message>
        <source>Try VANTOREL Editor by using our DEMO planning.&lt;br&gt;&lt;br&gt;Please, be aware that it is not possible to save changes, upload to </source>
        <translation>Pruebe VANTOREL Editor con nuestra planificación DEMO.&lt;br&gt;&lt;br&gt;Tenga en cuenta que no es posible guardar los cambios, subirlos a </translation>
    </message>
    <message>
        <source> and receive the VANTOREL Guide for this DEMO planning.</source>
        <translation> ni recibir la VANTOREL Guide de esta planificación DEMO.</translation>
    </message>
    <message>
        <source>Measurement %1</source>
        <translation>Medición %1</translation>
    </message>
    <message>
        <source>No file was named.</source>
        <translation>No se indicó ningún archivo.</translation>
    </message>
    <message>
        <source>The file %1 does not exist.</source>
        <translation>El archivo %1 no existe.</translation>
    </message>
    <message>
        <source>The file %1 cannot be read: %2.</source>
        <translation>No se puede leer el archivo %1: %2.</translation>
    </message>
    <message>
        <source>%1 is a folder, not a planning file.</source>
        <translation>%1 es una carpeta, no un archivo de planificación.</translation>
    </message>
    <message>
        <source>%1 is not a regular file.</source>
        <translation>%1 no es un archivo normal.</translation>
    </message>
    <message>
        <source>The file %1 is empty.</source>
        <translation>El archivo %1 está vacío.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot open the planning. The link or the command line does not name a valid order.&lt;br&gt;&lt;br&gt;Please open the planning again from &lt;a href=&apos;%1&apos;&gt;myVANTOREL&lt;/a&gt;.</source>
        <translation>VANTOREL Editor no puede abrir la planificación. El enlace o la línea de comandos no indica un pedido válido.&lt;br&gt;&lt;br&gt;Vuelva a abrir la planificación desde &lt;a href=&apos;%1&apos;&gt;myVANTOREL&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>The file %1 is not a planning file, or it was encrypted with another key.</source>
        <translation>El archivo %1 no es un archivo de planificación o se cifró con otra clave.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot download the planning. The folder for plannings on your computer cannot be used safely.&lt;br&gt;&lt;br&gt;Please have the folder named below checked, then start VANTOREL Editor again, or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor no puede descargar la planificación. La carpeta de las planificaciones en su equipo no se puede usar de forma segura.&lt;br&gt;&lt;br&gt;Haga revisar la carpeta indicada abajo y vuelva a iniciar VANTOREL Editor, o &lt;a href=&apos;%1&apos;&gt;póngase&amp;nbsp;en&amp;nbsp;contacto&amp;nbsp;con&amp;nbsp;nuestro&amp;nbsp;equipo&amp;nbsp;de&amp;nbsp;soporte&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>%1 beside the planning is a link, which could lead the planning&apos;s data into another file.</source>
        <translation>%1 junto a la planificación es un enlace, que podría llevar los datos de la planificación a otro archivo.</translation>
    </message>
    <message>
        <source>%1 beside the planning is not a file that this program can use.</source>
        <translation>%1 junto a la planificación no es un archivo que este programa pueda usar.</translation>
    </message>
    <message>
        <source>Someone else has saved this planning since you opened it.&lt;br&gt;&lt;br&gt;Do you want to replace their version with yours? Theirs stays in the planning&apos;s history. If you cancel, your changes stay here, not saved.</source>
        <translation>Otra persona ha guardado esta planificación después de que usted la abriera.&lt;br&gt;&lt;br&gt;¿Desea sustituir su versión por la suya? La otra versión se conserva en el historial de la planificación. Si cancela, sus cambios se quedan aquí, sin guardar.</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Sustituir</translation>
    </message>
    <message>
        <source>No sign-in service is configured, so no connection was attempted.</source>
        <translation>No hay ningún servicio de inicio de sesión configurado, por lo que no se intentó ninguna conexión.</translation>
    </message>
    <message>
        <source>The file of this planning has been replaced by another file since you opened it.&lt;br&gt;&lt;br&gt;Do you want to replace that file with your planning? That file is then discarded. If you cancel, your changes stay here, not saved.</source>
        <translation>El archivo de esta planificación ha sido sustituido por otro archivo después de que usted la abriera.&lt;br&gt;&lt;br&gt;¿Desea sustituir ese archivo por su planificación? Ese archivo se descarta entonces. Si cancela, sus cambios se quedan aquí, sin guardar.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot save the planning: its file was overwritten since you opened it, and the parts of the planning that you did not change are gone from it.&lt;br&gt;&lt;br&gt;Your changes stay here, not saved.</source>
        <translation>VANTOREL Editor no puede guardar la planificación: su archivo se sobrescribió después de que usted la abriera, y las partes de la planificación que usted no cambió ya no están en él.&lt;br&gt;&lt;br&gt;Sus cambios se quedan aquí, sin guardar.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Copies that an earlier opening kept of a planning in this folder as it was lie beside it: %1.</source>
        <translation>Junto a ella hay copias de una planificación de esta carpeta tal como estaba, que conservó una apertura anterior: %1.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be read.</source>
        <translation>No se puede leer la planificación %1.</translation>
    </message>
    <message>
        <source>An earlier opening kept the planning as it was in %1 and the unfinished change that lay beside it in %2.</source>
        <translation>Una apertura anterior conservó la planificación tal como estaba en %1 y el cambio sin terminar que había junto a ella en %2.</translation>
    </message>
    <message>
        <source>An earlier opening kept the planning as it was in %1.</source>
        <translation>Una apertura anterior conservó la planificación tal como estaba en %1.</translation>
    </message>
    <message>
        <source>An earlier opening kept the unfinished change that lay beside the planning in %1.</source>
        <translation>Una apertura anterior conservó en %1 el cambio sin terminar que había junto a la planificación.</translation>
    </message>
    <message>
        <source>Waiting for another program that holds the planning %1 (for example while opening or saving it)...</source>
        <translation>Esperando a otro programa que tiene ocupada la planificación %1 (por ejemplo, mientras la abre o la guarda)...</translation>
    </message>
    <message>
        <source>Another program holds the planning %1 (for example while opening or saving it). Try again when it has released it.</source>
        <translation>Otro programa tiene ocupada la planificación %1 (por ejemplo, mientras la abre o la guarda). Vuelva a intentarlo cuando la haya liberado.</translation>
    </message>
    <message>
        <source>%1 beside the planning holds an unfinished change, which opening the planning would apply to it, and no copy to apply it to can be made beside the planning. %2</source>
        <translation>%1 junto a la planificación contiene un cambio sin terminar, que se aplicaría a la planificación al abrirla, y no se puede crear junto a la planificación ninguna copia a la que aplicarlo. %2</translation>
    </message>
    <message>
        <source>%1 beside the planning holds an unfinished change, which opening the planning would apply to it, and the folder %2, where it is applied to a copy first, cannot be written: %3.</source>
        <translation>%1 junto a la planificación contiene un cambio sin terminar, que se aplicaría a la planificación al abrirla, y no se puede escribir en la carpeta %2, donde primero se aplica a una copia: %3.</translation>
    </message>
    <message>
        <source>%1 cannot be written: %2.</source>
        <translation>No se puede escribir %1: %2.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be opened with the unfinished change that %2 beside it holds applied to it: the change may belong to another file. Neither file was changed; move %2 away to open the planning.</source>
        <translation>La planificación %1 no se puede abrir con el cambio sin terminar que contiene %2 junto a ella: puede que el cambio pertenezca a otro archivo. No se ha modificado ninguno de los dos archivos; mueva %2 a otro lugar para abrir la planificación.</translation>
    </message>
    <message>
        <source>The planning %1 was replaced by another program while it opened. Open it again.</source>
        <translation>Otro programa ha sustituido la planificación %1 mientras se abría. Vuelva a abrirla.</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot open the planning now.</source>
        <translation>VANTOREL Editor no puede abrir la planificación en este momento.</translation>
    </message>
    <message>
        <source>No program on this computer can open %1 at %2.</source>
        <translation>Ningún programa de este equipo puede abrir %1 en %2.</translation>
    </message>
    <message>
        <source>No address is configured for %1, so nothing was opened.</source>
        <translation>No hay ninguna dirección configurada para %1, por lo que no se abrió nada.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be opened: %2 beside it, which may hold an unfinished change of the planning, cannot be read: %3.</source>
        <translation>La planificación %1 no se puede abrir: no se puede leer %2, que está junto a ella y puede contener un cambio sin terminar de la planificación: %3.</translation>
    </message>
    <message>
        <source>Applying it needs %1 of free space in %2, as much as the planning and its journal take together; %3 are free there.</source>
        <translation>Aplicarlo requiere %1 de espacio libre en %2, tanto como ocupan juntos la planificación y su diario; allí hay %3 libres.</translation>
    </message>
    <message>
        <source>The planning %1 holds an unfinished change, kept in %2 beside it, which only a user who may write the planning can apply: %3. Neither file was changed; ask such a user to open the planning.</source>
        <translation>La planificación %1 tiene un cambio sin terminar, guardado en %2 junto a ella, que solo puede aplicar un usuario que pueda escribir la planificación: %3. No se ha modificado ninguno de los dos archivos; pida a un usuario así que abra la planificación.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be opened, neither with the unfinished change that %2 beside it holds applied to it nor without it. Neither file was changed.</source>
        <translation>La planificación %1 no se puede abrir ni con el cambio sin terminar que contiene %2 junto a ella aplicado ni sin él. No se ha modificado ninguno de los dos archivos.</translation>
    </message>
    <message>
        <source>The planning was read with the unfinished change that %1 beside it holds applied to it; neither file was changed.</source>
        <translation>La planificación se ha leído con el cambio sin terminar que contiene %1 junto a ella aplicado; no se ha modificado ninguno de los dos archivos.</translation>
    </message>
    <message>
        <source>The planning was read with the unfinished change that %1 beside it holds applied to it; neither file was changed. Without that change the planning opens: move %1 away to open it so.</source>
        <translation>La planificación se ha leído con el cambio sin terminar que contiene %1 junto a ella aplicado; no se ha modificado ninguno de los dos archivos. Sin ese cambio la planificación se abre: mueva %1 a otro lugar para abrirla así.</translation>
    </message>
    <message>
        <source>The planning %1 was replaced by another program while it opened, and the file that program had put there cannot be put back: %2. That file is kept as %3; the name %1 now leads to the planning as it was recovered.</source>
        <translation>Otro programa reemplazó la planificación %1 mientras se abría, y el archivo que ese programa había puesto allí no se puede restituir: %2. Ese archivo se conserva como %3; el nombre %1 lleva ahora a la planificación tal como se recuperó.</translation>
    </message>
    <message>
        <source>The planning %1 was opened with the unfinished change that %2 beside it held applied to it, but %2 cannot be removed: %3. The planning cannot be saved while %2 lies beside it: ask %4, its owner, to remove it.</source>
        <translation>La planificación %1 se abrió con el cambio sin terminar que contenía %2 junto a ella aplicado, pero %2 no se puede eliminar: %3. La planificación no se puede guardar mientras %2 esté junto a ella: pida a %4, su propietario, que lo elimine.</translation>
    </message>
    <message>
        <source>The planning %1 was opened with the unfinished change that %2 beside it held applied to it, but %2 cannot be removed: %3. The planning cannot be saved while %2 lies beside it.</source>
        <translation>La planificación %1 se abrió con el cambio sin terminar que contenía %2 junto a ella aplicado, pero %2 no se puede eliminar: %3. La planificación no se puede guardar mientras %2 esté junto a ella.</translation>
    </message>
    <message>
        <source>The planning %1 was replaced by another program while it opened, and the file that program had put there can be neither put back (%2) nor kept apart (%3): it lies in %4, and the name %1 now leads to the planning as it was recovered. Move that file elsewhere before a planning in its folder is opened or saved again, which would remove it.</source>
        <translation>Otro programa reemplazó la planificación %1 mientras se abría, y el archivo que ese programa había puesto allí no se puede restituir (%2) ni conservar aparte (%3): está en %4, y el nombre %1 lleva ahora a la planificación tal como se recuperó. Mueva ese archivo a otro lugar antes de que se vuelva a abrir o guardar una planificación de su carpeta, lo que lo eliminaría.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be opened with the unfinished change that %2 beside it holds applied to it: the change may belong to another file. Neither file was changed; only %3, its owner, can move %2 away: ask them to, then open the planning.</source>
        <translation>La planificación %1 no se puede abrir con el cambio sin terminar que contiene %2 junto a ella: puede que el cambio pertenezca a otro archivo. No se ha modificado ninguno de los dos archivos; solo %3, su propietario, puede mover %2 a otro lugar: pídaselo y después abra la planificación.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be opened with the unfinished change that %2 beside it holds applied to it: the change may belong to another file. Neither file was changed.</source>
        <translation>La planificación %1 no se puede abrir con el cambio sin terminar que contiene %2 junto a ella: puede que el cambio pertenezca a otro archivo. No se ha modificado ninguno de los dos archivos.</translation>
    </message>
    <message>
        <source>The planning was read with the unfinished change that %1 beside it holds applied to it; neither file was changed. Without that change the planning opens, but only %2, its owner, can move %1 away: ask them to, then open the planning.</source>
        <translation>La planificación se ha leído con el cambio sin terminar que contiene %1 junto a ella aplicado; no se ha modificado ninguno de los dos archivos. Sin ese cambio la planificación se abre, pero solo %2, su propietario, puede mover %1 a otro lugar: pídaselo y después abra la planificación.</translation>
    </message>
    <message>
        <source>The planning %1 is read-only, and %2 beside it holds an unfinished change of it, which applies only to a planning that may be written. Neither file was changed; make the planning writable to open it with that change applied.</source>
        <translation>La planificación %1 es de solo lectura, y %2 junto a ella contiene un cambio sin terminar de la planificación, que solo se aplica a una planificación en la que se pueda escribir. No se ha modificado ninguno de los dos archivos; permita escribir en la planificación para abrirla con ese cambio aplicado.</translation>
    </message>
    <message>
        <source>The path of the file %1 is too long to open: it may be at most %2 bytes long. Move the planning to a folder with a shorter path, or give it a shorter name.</source>
        <translation>La ruta del archivo %1 es demasiado larga para abrirlo: puede tener como máximo %2 bytes. Mueva la planificación a una carpeta con una ruta más corta o asígnele un nombre más corto.</translation>
    </message>
</context>
<context>
    <name>Saving::Saver</name>
    <message>
        <source>Writing document file...</source>
        <translation>Escribiendo el archivo del documento...</translation>
    </message>
    <message>
        <source>%1 beside the planning %2 is a link, which could lead the planning&apos;s data into another file.</source>
        <translation>%1 junto a la planificación %2 es un enlace, que podría llevar los datos de la planificación a otro archivo.</translation>
    </message>
    <message>
        <source>%1 beside the planning %2 is not a file that this program can use.</source>
        <translation>%1 junto a la planificación %2 no es un archivo que este programa pueda usar.</translation>
    </message>
    <message>
        <source>%1 beside the planning %2 holds an unfinished change, which opening the planning would apply to it. Move that file away, then save again.</source>
        <translation>%1 junto a la planificación %2 contiene un cambio sin terminar, que se aplicaría a la planificación al abrirla. Mueva ese archivo a otro lugar y vuelva a guardar.</translation>
    </message>
    <message>
        <source>it is not a planning file, or it was encrypted with another key</source>
        <translation>no es un archivo de planificación o se cifró con otra clave</translation>
    </message>
    <message>
        <source>The planning %1 cannot be saved: %2.</source>
        <translation>No se puede guardar la planificación %1: %2.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be saved.</source>
        <translation>No se puede guardar la planificación %1.</translation>
    </message>
    <message>
        <source>The folder %1 cannot be written: %2.</source>
        <translation>No se puede escribir en la carpeta %1: %2.</translation>
    </message>
    <message>
        <source>The permissions of %1 cannot be set: %2.</source>
        <translation>No se pueden establecer los permisos de %1: %2.</translation>
    </message>
    <message>
        <source>The planning %1 is read-only.</source>
        <translation>La planificación %1 es de solo lectura.</translation>
    </message>
    <message>
        <source>Someone else saved the planning %1 after it was opened here.</source>
        <translation>Otra persona guardó la planificación %1 después de que se abriera aquí.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be read.</source>
        <translation>No se puede leer la planificación %1.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be read: %2.</source>
        <translation>No se puede leer la planificación %1: %2.</translation>
    </message>
    <message>
        <source>The file %1 does not hold the saved planning.</source>
        <translation>El archivo %1 no contiene la planificación guardada.</translation>
    </message>
    <message>
        <source>The saved planning %1 cannot be read back.</source>
        <translation>No se puede volver a leer la planificación guardada %1.</translation>
    </message>
    <message>
        <source>The saved planning %1 cannot be read back: %2.</source>
        <translation>No se puede volver a leer la planificación guardada %1: %2.</translation>
    </message>
    <message>
        <source>The file %1 is no longer the planning that was opened here: it is another planning, an older copy of it, or no planning at all.</source>
        <translation>El archivo %1 ya no es la planificación que se abrió aquí: es otra planificación, una copia más antigua de ella o no es una planificación.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be saved: its file was overwritten after it was opened here, and the parts of the planning that did not change are gone from it.</source>
        <translation>No se puede guardar la planificación %1: su archivo se sobrescribió después de abrirse aquí y las partes de la planificación que no cambiaron ya no están en él.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be saved: the file it was opened from is gone, and the parts of the planning that did not change went with it.</source>
        <translation>No se puede guardar la planificación %1: el archivo desde el que se abrió ya no existe y, con él, las partes de la planificación que no cambiaron.</translation>
    </message>
    <message>
        <source>The planning %1 is not a file that this program can use.</source>
        <translation>La planificación %1 no es un archivo que este programa pueda usar.</translation>
    </message>
    <message>
        <source>Waiting for another program that holds the planning %1 (for example while saving it)...</source>
        <translation>Esperando a otro programa que tiene ocupada la planificación %1 (por ejemplo, mientras la guarda)...</translation>
    </message>
    <message>
        <source>Another program holds the planning %1 (for example while saving it). Try again when it has released it.</source>
        <translation>Otro programa tiene ocupada la planificación %1 (por ejemplo, mientras la guarda). Vuelva a intentarlo cuando la haya liberado.</translation>
    </message>
    <message>
        <source>%1 beside the planning %2 holds an unfinished change, which opening the planning would apply to it, and only %3, its owner, can move it away: ask them to, then save again.</source>
        <translation>%1 junto a la planificación %2 contiene un cambio sin terminar, que se aplicaría a la planificación al abrirla, y solo %3, su propietario, puede moverlo a otro lugar: pídaselo y vuelva a guardar.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be saved: the folder %2 cannot be written, and %3 beside the planning holds an unfinished change, which opening the planning would apply to it. Only someone who may write the folder, such as %4, its owner, can move that file away and save the planning there.</source>
        <translation>La planificación %1 no se puede guardar: no se puede escribir en la carpeta %2, y %3 junto a la planificación contiene un cambio sin terminar, que se aplicaría a la planificación al abrirla. Solo alguien que pueda escribir en la carpeta, como %4, su propietario, puede mover ese archivo a otro lugar y guardar allí la planificación.</translation>
    </message>
    <message>
        <source>The planning %1 cannot be saved: the folder %2 cannot be written, and %3 beside the planning holds an unfinished change, which opening the planning would apply to it. Make the folder writable, move that file away, then save again.</source>
        <translation>La planificación %1 no se puede guardar: no se puede escribir en la carpeta %2, y %3 junto a la planificación contiene un cambio sin terminar, que se aplicaría a la planificación al abrirla. Permita escribir en la carpeta, mueva ese archivo a otro lugar y vuelva a guardar.</translation>
    </message>
    <message>
        <source>Someone else saved the planning %1 after it was opened here, and the file they saved cannot be put back: %2. That file is kept as %3; the name %1 now leads to the planning as it was saved here.</source>
        <translation>Otra persona guardó la planificación %1 después de que se abriera aquí, y el archivo que guardó no se puede restituir: %2. Ese archivo se conserva como %3; el nombre %1 lleva ahora a la planificación tal como se guardó aquí.</translation>
    </message>
    <message>
        <source>Someone else saved the planning %1 after it was opened here, and the file they saved can be neither put back (%2) nor kept apart (%3): it lies in %4, and the name %1 now leads to the planning as it was saved here. Move that file elsewhere before a planning in its folder is opened or saved again, which would remove it.</source>
        <translation>Otra persona guardó la planificación %1 después de que se abriera aquí, y el archivo que guardó no se puede restituir (%2) ni conservar aparte (%3): está en %4, y el nombre %1 lleva ahora a la planificación tal como se guardó aquí. Mueva ese archivo a otro lugar antes de que se vuelva a abrir o guardar una planificación de su carpeta, lo que lo eliminaría.</translation>
    </message>
</context>
<context>
    <name>ShellUi::DocumentController</name>
    <message>
        <source>Order %1 - Approval required</source>
        <translation>Pedido %1 - Aprobación necesaria</translation>
    </message>
    <message>
        <source>Order %1</source>
        <translation>Pedido %1</translation>
    </message>
    <message>
        <source>Authorizing on the server...</source>
        <translation>Autorizando en el servidor...</translation>
    </message>
    <message>
        <source>Checking for updates...</source>
        <translation>Buscando actualizaciones...</translation>
    </message>
    <message>
        <source>The save of the planning was stopped before it finished: your changes are not saved.</source>
        <translation>El guardado de la planificación se detuvo antes de terminar: sus cambios no están guardados.</translation>
    </message>
</context>
<context>
    <name>ShellUi::DocumentUiController</name>
    <message>
        <source>Preparing 3D scene...</source>
        <translation>Preparando la escena 3D...</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>Deshacer: %1</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>Rehacer: %1</translation>
    </message>
</context>
<context>
    <name>ShellUi::Internal::Pages</name>
    <message>
        <source>the instructions for use</source>
        <extracomment>%1 of &quot;No program on this computer can open %1 at %2.&quot; and &quot;No address is configured for %1, so nothing was opened.&quot;</extracomment>
        <translation>las instrucciones de uso</translation>
    </message>
    <message>
        <source>the technical support page</source>
        <extracomment>%1 of &quot;No program on this computer can open %1 at %2.&quot; and &quot;No address is configured for %1, so nothing was opened.&quot;</extracomment>
        <translation>la página del soporte técnico</translation>
    </message>
    <message>
        <source>the page for a forgotten password</source>
        <extracomment>%1 of &quot;No program on this computer can open %1 at %2.&quot; and &quot;No address is configured for %1, so nothing was opened.&quot;</extracomment>
        <translation>la página de contraseña olvidada</translation>
    </message>
</context>
<context>
    <name>ShellUi::SidePanelController</name>
    <message>
        <source>&lt;b&gt;Abutment&lt;/b&gt;</source>
        <translation>&lt;b&gt;Pilar&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Change the implant</source>
        <translation>Cambiar el implante</translation>
    </message>
    <message>
        <source>Show or hide the implant</source>
        <translation>Mostrar u ocultar el implante</translation>
    </message>
    <message>
        <source>Show or hide the fixation screw</source>
        <translation>Mostrar u ocultar el tornillo de fijación</translation>
    </message>
</context>
<context>
    <name>ShellUi::TranslationsMenu</name>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
</context>
<context>
    <name>SidePanelCollisionWidget</name>
    <message>
        <source>Collision</source>
        <translation>Colisión</translation>
    </message>
    <message>
        <source>Show or hide the collision</source>
        <translation>Mostrar u ocultar la colisión</translation>
    </message>
</context>
<context>
    <name>SidePanelGroupWidget</name>
    <message>
        <source>Group Title</source>
        <translation>Título del grupo</translation>
    </message>
    <message>
        <source>no items</source>
        <translation>ningún elemento</translation>
    </message>
</context>
<context>
    <name>SidePanelImplantWidget</name>
    <message>
        <source>Change implant</source>
        <translation>Cambiar implante</translation>
    </message>
</context>
<context>
    <name>SidePanelMeasurementWidget</name>
    <message>
        <source>Remove the measurement</source>
        <translation>Eliminar la medición</translation>
    </message>
    <message>
        <source>Show or hide the measurement</source>
        <translation>Mostrar u ocultar la medición</translation>
    </message>
</context>
<context>
    <name>UiCommons::MessageDialog</name>
    <message>
        <source>Information</source>
        <translation>Información</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>Pregunta</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Mensaje</translation>
    </message>
</context>
<context>
    <name>Utilities::FileReplacement</name>
    <message>
        <source>%1 cannot be written: %2.</source>
        <translation>No se puede escribir %1: %2.</translation>
    </message>
    <message>
        <source>%1 cannot be written to the disk: %2.</source>
        <translation>No se puede escribir %1 en el disco: %2.</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2.</source>
        <translation>No se puede leer %1: %2.</translation>
    </message>
    <message>
        <source>%1 cannot be replaced: %2.</source>
        <translation>No se puede sustituir %1: %2.</translation>
    </message>
    <message>
        <source>The permissions of %1 cannot be kept: %2.</source>
        <translation>No se pueden conservar los permisos de %1: %2.</translation>
    </message>
    <message>
        <source>%1 is not a regular file.</source>
        <translation>%1 no es un archivo normal.</translation>
    </message>
</context>
<context>
    <name>Utilities::SystemErrors</name>
    <message>
        <source>the disk is full</source>
        <translation>el disco está lleno</translation>
    </message>
    <message>
        <source>the disk space allowed to you is used up</source>
        <translation>se ha agotado el espacio en disco que tiene asignado</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>permiso denegado</translation>
    </message>
    <message>
        <source>the disk is read-only</source>
        <translation>el disco es de solo lectura</translation>
    </message>
    <message>
        <source>no such file or folder</source>
        <translation>no existe el archivo o la carpeta</translation>
    </message>
    <message>
        <source>a part of its path is not a folder</source>
        <translation>una parte de su ruta no es una carpeta</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>es una carpeta</translation>
    </message>
    <message>
        <source>its name is too long</source>
        <translation>su nombre es demasiado largo</translation>
    </message>
    <message>
        <source>it is a symbolic link</source>
        <translation>es un enlace simbólico</translation>
    </message>
    <message>
        <source>the disk could not be read or written</source>
        <translation>no se ha podido leer o escribir el disco</translation>
    </message>
    <message>
        <source>too many files are open</source>
        <translation>hay demasiados archivos abiertos</translation>
    </message>
    <message>
        <source>the file would be larger than the system allows</source>
        <translation>el archivo superaría el tamaño que permite el sistema</translation>
    </message>
    <message>
        <source>it is a socket or a device, not a file</source>
        <translation>es un socket o un dispositivo, no un archivo</translation>
    </message>
    <message>
        <source>the device is not available</source>
        <translation>el dispositivo no está disponible</translation>
    </message>
    <message>
        <source>it is in use</source>
        <translation>está en uso</translation>
    </message>
    <message>
        <source>it is busy for the moment</source>
        <translation>está ocupado en este momento</translation>
    </message>
    <message>
        <source>the operation was interrupted</source>
        <translation>la operación se ha interrumpido</translation>
    </message>
    <message>
        <source>the network share no longer knows it</source>
        <translation>el recurso compartido de red ya no lo reconoce</translation>
    </message>
    <message>
        <source>the network share does not answer</source>
        <translation>el recurso compartido de red no responde</translation>
    </message>
    <message>
        <source>the file system does not support this</source>
        <translation>el sistema de archivos no lo admite</translation>
    </message>
    <message>
        <source>it lies on another file system</source>
        <translation>está en otro sistema de archivos</translation>
    </message>
    <message>
        <source>it already exists</source>
        <translation>ya existe</translation>
    </message>
    <message>
        <source>the folder is not empty</source>
        <translation>la carpeta no está vacía</translation>
    </message>
    <message>
        <source>there is not enough memory</source>
        <translation>no hay memoria suficiente</translation>
    </message>
    <message>
        <source>it is too large for this system</source>
        <translation>es demasiado grande para este sistema</translation>
    </message>
    <message>
        <source>it has too many links</source>
        <translation>tiene demasiados enlaces</translation>
    </message>
    <message>
        <source>the system reports error %1 (%2)</source>
        <translation>el sistema indica el error %1 (%2)</translation>
    </message>
</context>
<context>
    <name>ViewPanes::View2d::View2dController</name>
    <message>
        <source>R</source>
        <comment>orientation: the patient&apos;s right side</comment>
        <translation>D</translation>
    </message>
    <message>
        <source>L</source>
        <comment>orientation: the patient&apos;s left side</comment>
        <translation>I</translation>
    </message>
    <message>
        <source>B</source>
        <comment>orientation: the buccal side</comment>
        <translation>V</translation>
    </message>
    <message>
        <source>L</source>
        <comment>orientation: the lingual side</comment>
        <translation>L</translation>
    </message>
</context>
</TS>
